#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace engine {

// How a surface looks, as content: a colour, optionally a texture (a PNG
// under the content folder) tiled by scale and shifted by offset, and an
// emission colour that shows when the emission keyword is on.
struct Material : Asset {
  Color color{1, 1, 1, 1};
  std::string texture;
  Vec2 textureOffset{0};
  Vec2 textureScale{1};
  bool emission = false;
  Color emissionColor{0, 0, 0, 1};
};

// A renderer's own copy of its material, which code may change without
// touching the shared asset: colour and texture properties by name, and
// shader keywords. The renderer reads the colour "_Color", the texture
// "_MainTex" and, while the keyword "_EMISSION" is on, the colour
// "_EmissionColor"; other names are kept for whoever sets them.
class MaterialInstance {
 public:
  static constexpr std::string_view mainColor = "_Color";
  static constexpr std::string_view mainTexture = "_MainTex";
  static constexpr std::string_view emissionColor = "_EmissionColor";
  static constexpr std::string_view emissionKeyword = "_EMISSION";

  struct TextureProperty {
    std::string name;
    std::string file;
    Vec2 offset{0};
    Vec2 scale{1};
  };

  MaterialInstance();
  explicit MaterialInstance(const Material& source);

  void setColor(std::string_view property, Color color);
  // Black when the property was never set.
  Color color(std::string_view property) const;

  void setTexture(std::string_view property, std::string file);
  // Empty when the property has no texture.
  const std::string& texture(std::string_view property) const;
  void setTextureOffset(std::string_view property, Vec2 offset);
  Vec2 textureOffset(std::string_view property) const;
  void setTextureScale(std::string_view property, Vec2 scale);
  Vec2 textureScale(std::string_view property) const;

  void enableKeyword(std::string_view keyword);
  void disableKeyword(std::string_view keyword);
  bool isKeywordEnabled(std::string_view keyword) const;

  // What the renderer draws with, without looking names up.
  Color drawColor() const { return colors_[0].value; }
  const TextureProperty& drawTexture() const { return textures_[0]; }
  // Black while emission is off.
  Color drawEmission() const;

 private:
  struct ColorProperty {
    std::string name;
    Color value;
  };
  ColorProperty& colorSlot(std::string_view property);
  TextureProperty& textureSlot(std::string_view property);
  const TextureProperty* findTexture(std::string_view property) const;

  // The renderer's properties come first: colours "_Color", "_EmissionColor";
  // texture "_MainTex".
  std::vector<ColorProperty> colors_;
  std::vector<TextureProperty> textures_;
  std::vector<std::string> keywords_;
};

// Registers the Material asset type with its fields.
void registerMaterialType(Registry& registry);

}  // namespace engine
