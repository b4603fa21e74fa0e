#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

class Registry;
class Scene;

// A view into the scene from its object's pose: it looks along the object's
// +Z with +Y up. The renderer draws through the main camera (the first one
// with isMain, else the first one).
class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearPlane = 0.1f;
  float farPlane = 600;
  bool isMain = true;

  // World to camera space (left-handed: +Z ahead, +Y up, +X right).
  glm::mat4 viewMatrix() const;
  // Camera space to clip space for a viewport of this width / height.
  glm::mat4 projectionMatrix(float aspect) const;
  // Where a world point appears on a screen of `screenSize` pixels (origin
  // top-left, y down). False when the point is not in front of the camera;
  // a point ahead but outside the view gets a pixel outside the screen.
  bool worldToScreen(Vec3 world, Vec2 screenSize, Vec2& pixel) const;
  // The same projection for any point, always a finite pixel: a point behind
  // the camera comes out mirrored through the screen centre (the perspective
  // divide by a negative depth); a depth within a millionth of a metre of
  // zero is divided as that millionth, with its sign (0 counts as ahead).
  Vec2 projectToScreen(Vec3 world, Vec2 screenSize) const;

 protected:
  // Keep the scene's list of active cameras.
  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;
};

// The camera the scene is seen through: the first active one in scene order
// (cameras on one object in the order they were added) with isMain, else the
// first active one; nullptr when there is none. It looks at the scene's
// active cameras alone, so it is cheap enough to ask every frame.
const Camera* mainCamera(const Scene& scene);

// Draws a plain shape at its object's pose, `size` being the full extents
// of the shape (a cylinder and a capsule stand along Y, size.x across). A
// height field takes its surface from the Collider on the same object. The
// look comes from the renderer's own copy of `material` (plain white
// without one), made when first asked for.
class MeshRenderer : public Component {
 public:
  enum Shape : std::int32_t { box = 0, cylinder = 1, sphere = 2, capsule = 3, plane = 4, heightField = 5 };

  std::int32_t shape = box;
  Vec3 size{1};
  bool castShadows = true;

  const Material* material() const { return material_; }
  // A new shared material; the own copy starts again from it.
  void setMaterial(const Material* material);
  // This renderer's own material, which code may change.
  MaterialInstance& ownMaterial();
  const MaterialInstance& ownMaterial() const;

 private:
  friend void registerRenderTypes(Registry&);

  const Material* material_ = nullptr;
  mutable std::optional<MaterialInstance> own_;
};

// A light at its object's pose, shining along the object's +Z (directional
// and spot). The first directional light is the sun; it casts the shadows
// unless its shadow mode is none. The renderer draws no shadows of point and
// spot lights; their mode is data that game code reads (the lamps it tints).
// Colour and intensity are read every frame, so code may change them.
class Light : public Component {
 public:
  enum Kind : std::int32_t { directional = 0, point = 1, spot = 2 };
  enum ShadowMode : std::int32_t { noShadows = 0, hardShadows = 1, softShadows = 2 };

  std::int32_t kind = directional;
  std::int32_t shadows = hardShadows;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;      // point and spot: metres to where the light has faded out
  float spotAngle = 30;  // spot: full cone angle, degrees
};

// Scene-wide lighting and atmosphere; the first active one counts. Every
// field is read each frame, so code may change them while the scene runs.
class Environment : public Component {
 public:
  Color ambient{0.35f, 0.38f, 0.42f, 1};
  Color fogColor{0.68f, 0.76f, 0.84f, 1};
  float fogDensity = 0.004f;  // per metre, exponential squared
  // The sky overhead and at the horizon; it runs from one to the other
  // with the height of the view ray, and the sun shows in it as a disc.
  Color skyColor{0.36f, 0.56f, 0.86f, 1};
  Color horizonColor{0.68f, 0.76f, 0.84f, 1};
  // With skyFollowsFog both sky colours are scaled channel by channel by how
  // fogColor stands to skyFogColor: the sky has its own colours while the
  // fog has that colour, and darkens and tints with the fog as the hours turn.
  bool skyFollowsFog = false;
  Color skyFogColor{0.68f, 0.76f, 0.84f, 1};

  // This frame's sky overhead and at the horizon.
  Color skyZenith() const;
  Color skyHorizon() const;

 private:
  Color followingFog(Color sky) const;
};

// Registers Camera, MeshRenderer, Light, Environment and TopDownView with
// their fields, and the Material asset.
void registerRenderTypes(Registry& registry);

}  // namespace engine
