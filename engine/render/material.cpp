/*
 * Keeps a renderer's editable material as short lists searched by name. The properties the
 * renderer draws with sit at fixed positions at the front, so the draw accessors index them
 * directly. Setters find a slot or append one, while getters return a default for an unknown name
 * and add nothing. Properties are never removed, which keeps the fixed positions valid.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace engine {

// drawColor, drawTexture and drawEmission rely on this order: colour 0 is the main one, colour 1
// the emission, texture 0 the main texture.
MaterialInstance::MaterialInstance()
    : colors_{{std::string(mainColor), Color{1, 1, 1, 1}}, {std::string(emissionColor), Color{0, 0, 0, 1}}},
      textures_{{std::string(mainTexture), {}, Vec2(0), Vec2(1)}} {}

// Delegating first creates the fixed slots that the body then overwrites. The asset's emission
// flag becomes a keyword, so it can be switched later without losing the emission colour.
MaterialInstance::MaterialInstance(const Material& source) : MaterialInstance() {
  colors_[0].value = source.color;
  colors_[1].value = source.emissionColor;
  textures_[0].file = source.texture;
  textures_[0].offset = source.textureOffset;
  textures_[0].scale = source.textureScale;
  if (source.emission) enableKeyword(emissionKeyword);
}

// The reference lasts only until another colour is appended, as the vector may then reallocate.
// Callers assign through it at once.
MaterialInstance::ColorProperty& MaterialInstance::colorSlot(std::string_view property) {
  for (auto& c : colors_)
    if (c.name == property) return c;
  return colors_.emplace_back(ColorProperty{std::string(property), Color{0, 0, 0, 1}});
}

MaterialInstance::TextureProperty& MaterialInstance::textureSlot(std::string_view property) {
  // The const_cast is allowed because this method is not const, so the slot found belongs to a
  // modifiable object.
  if (const TextureProperty* t = findTexture(property)) return const_cast<TextureProperty&>(*t);
  return textures_.emplace_back(TextureProperty{std::string(property), {}, Vec2(0), Vec2(1)});
}

void MaterialInstance::setColor(std::string_view property, Color color) { colorSlot(property).value = color; }

const MaterialInstance::TextureProperty* MaterialInstance::findTexture(std::string_view property) const {
  for (const auto& t : textures_)
    if (t.name == property) return &t;
  return nullptr;
}

Color MaterialInstance::color(std::string_view property) const {
  for (const auto& c : colors_)
    if (c.name == property) return c.value;
  return Color{0, 0, 0, 1};
}

void MaterialInstance::setTexture(std::string_view property, std::string file) {
  textureSlot(property).file = std::move(file);
}

const std::string& MaterialInstance::texture(std::string_view property) const {
  // The result is a reference, so an unknown property needs a string that outlives the call.
  static const std::string none;
  const TextureProperty* t = findTexture(property);
  return t ? t->file : none;
}

void MaterialInstance::setTextureOffset(std::string_view property, Vec2 offset) {
  textureSlot(property).offset = offset;
}

Vec2 MaterialInstance::textureOffset(std::string_view property) const {
  const TextureProperty* t = findTexture(property);
  return t ? t->offset : Vec2(0);
}

void MaterialInstance::setTextureScale(std::string_view property, Vec2 scale) {
  textureSlot(property).scale = scale;
}

Vec2 MaterialInstance::textureScale(std::string_view property) const {
  const TextureProperty* t = findTexture(property);
  return t ? t->scale : Vec2(1);
}

void MaterialInstance::enableKeyword(std::string_view keyword) {
  // Checking first keeps each keyword in the list at most once.
  if (!isKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void MaterialInstance::disableKeyword(std::string_view keyword) {
  std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool MaterialInstance::isKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

// Reads slot 1 directly; the stored colour survives while the keyword is off and shows again once
// it is enabled.
Color MaterialInstance::drawEmission() const {
  return isKeywordEnabled(emissionKeyword) ? colors_[1].value : Color{0, 0, 0, 1};
}

void registerMaterialType(Registry& registry) {
  registry.addAsset<Material>("Material")
      .field("color", &Material::color)
      .field("texture", &Material::texture)
      .field("textureOffset", &Material::textureOffset)
      .field("textureScale", &Material::textureScale)
      .field("emission", &Material::emission)
      .field("emissionColor", &Material::emissionColor);
}

}  // namespace engine
