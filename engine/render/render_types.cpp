/*
 * Gives cameras their matrices and screen projection, picks the camera a scene is seen through,
 * and holds the logic behind renderer materials and fog-tinted skies. Cameras enter and leave the
 * scene's active list through their enable, disable and destroy hooks, and mainCamera chooses from
 * that list alone. registerRenderTypes exposes the components' fields to the registry by name.
 */
#include "engine/render/render_types.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/render/top_down_view.h"

namespace engine {

// The object's scale is left out of the pose, so depths in camera space stay in world units.
glm::mat4 Camera::viewMatrix() const {
  const glm::mat4 pose =
      glm::translate(glm::mat4(1), object().position()) * glm::mat4_cast(object().rotation());
  return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
  // Left-handed with clip depth from -1 to 1; clip w equals the depth ahead, which projectToScreen
  // relies on. An aspect of zero or less becomes 1.
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect > 0 ? aspect : 1.0f, nearPlane, farPlane);
}

bool Camera::worldToScreen(Vec3 world, Vec2 screenSize, Vec2& pixel) const {
  const glm::vec4 view = viewMatrix() * glm::vec4(world, 1);
  // On this path `pixel` keeps whatever the caller had in it.
  if (view.z <= 0) return false;
  pixel = projectToScreen(world, screenSize);
  return true;
}

Vec2 Camera::projectToScreen(Vec3 world, Vec2 screenSize) const {
  constexpr float tinyDepth = 1e-6f;
  const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
  const glm::vec4 clip = projectionMatrix(aspect) * (viewMatrix() * glm::vec4(world, 1));
  // The projection's w is the depth along the view; keep its sign near zero.
  const float w = std::abs(clip.w) < tinyDepth ? (clip.w < 0 ? -tinyDepth : tinyDepth) : clip.w;
  const Vec2 ndc = Vec2(clip.x, clip.y) / w;
  // Flips y, as clip space points up and pixels count down: on 800x600, (0.5, 0.5) lands at (600,
  // 150).
  return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (0.5f - ndc.y * 0.5f) * screenSize.y};
}

void Camera::onEnabled() {
  auto& cameras = scene().activeCameras_;
  // Guards against a double entry. The list is in order of enabling, not scene order, which is why
  // mainCamera compares positions itself.
  if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) cameras.push_back(this);
}

// Erasing a camera that is not listed does nothing, so this and onDestroyed may both run, in
// either order.
void Camera::onDisabled() { std::erase(scene().activeCameras_, this); }
void Camera::onDestroyed() { std::erase(scene().activeCameras_, this); }

namespace {

// Scene order, then the order of an object's components.
bool comesBefore(const Scene& scene, const Camera& a, const Camera& b) {
  const Object& objectA = a.object();
  const Object& objectB = b.object();
  if (&objectA != &objectB) return scene.comesBefore(objectA, objectB);
  // Whichever of the two turns up first in the object's component list wins.
  for (const auto& component : objectA.components()) {
    if (component.get() == &a) return true;
    if (component.get() == &b) return false;
  }
  return false;
}

}  // namespace

const Camera* mainCamera(const Scene& scene) {
  const Camera* found = nullptr;
  for (const Camera* camera : scene.activeCameras()) {
    if (!camera->isActive()) continue;
    // A main camera beats one that is not; between equals the earlier in scene order wins. The
    // result therefore does not depend on the order of the list.
    if (!found || (camera->isMain && !found->isMain) ||
        (camera->isMain == found->isMain && comesBefore(scene, *camera, *found)))
      found = camera;
  }
  return found;
}

void MeshRenderer::setMaterial(const Material* material) {
  material_ = material;
  // Destroys the own copy even when the material is the same, so references from ownMaterial must
  // not be kept across this call.
  own_.reset();
}

MaterialInstance& MeshRenderer::ownMaterial() {
  // Casting const away is sound because this overload runs on a non-const renderer and own_ is
  // mutable.
  return const_cast<MaterialInstance&>(std::as_const(*this).ownMaterial());
}

const MaterialInstance& MeshRenderer::ownMaterial() const {
  if (!own_) own_ = material_ ? MaterialInstance(*material_) : MaterialInstance();
  return *own_;
}

Color Environment::followingFog(Color sky) const {
  if (!skyFollowsFog) return sky;
  // A reference channel near black follows nothing rather than dividing by it.
  const auto follow = [](float channel, float fog, float reference) {
    // A sky channel of 0.6 with fog at 0.34 against a reference of 0.68 gives 0.3; fog brighter
    // than the reference can raise it to 1 at most.
    return reference > 0.001f ? std::clamp(channel * fog / reference, 0.0f, 1.0f) : channel;
  };
  return {follow(sky.r, fogColor.r, skyFogColor.r), follow(sky.g, fogColor.g, skyFogColor.g),
          follow(sky.b, fogColor.b, skyFogColor.b), 1};
}

Color Environment::skyZenith() const { return followingFog(skyColor); }
Color Environment::skyHorizon() const { return followingFog(horizonColor); }

void registerRenderTypes(Registry& registry) {
  registerMaterialType(registry);
  registry.add<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearPlane", &Camera::nearPlane)
      .field("farPlane", &Camera::farPlane)
      .field("isMain", &Camera::isMain);
  // The own copy is not registered, so changes made through ownMaterial do not show in these
  // fields. `material` binds a private member, which needs the friend declaration in the class.
  registry.add<MeshRenderer>("MeshRenderer")
      .field("shape", &MeshRenderer::shape)
      .field("size", &MeshRenderer::size)
      .field("material", &MeshRenderer::material_)
      .field("castShadows", &MeshRenderer::castShadows);
  // `kind` and `shadows` are registered as plain 32-bit integers, so the numeric values of their
  // enums are what the registry sees.
  registry.add<Light>("Light")
      .field("kind", &Light::kind)
      .field("shadows", &Light::shadows)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle);
  registry.add<Environment>("Environment")
      .field("ambient", &Environment::ambient)
      .field("fogColor", &Environment::fogColor)
      .field("fogDensity", &Environment::fogDensity)
      .field("skyColor", &Environment::skyColor)
      .field("horizonColor", &Environment::horizonColor)
      .field("skyFollowsFog", &Environment::skyFollowsFog)
      .field("skyFogColor", &Environment::skyFogColor);
  registerTopDownViewType(registry);
}

}  // namespace engine
