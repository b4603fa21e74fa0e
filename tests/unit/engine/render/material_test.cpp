#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/render_types.h"

namespace engine {
namespace {

Material paint() {
  Material m;
  m.color = {0.9f, 0.6f, 0.1f, 1};
  m.texture = "textures/dirt.png";
  m.textureOffset = {0.25f, 0};
  m.textureScale = {4, 2};
  m.emissionColor = {1, 0, 0, 1};
  return m;
}

TEST(MaterialInstance, StartsFromItsAssetAndChangesOnlyItself) {
  const Material asset = paint();
  MaterialInstance a(asset), b(asset);
  a.setColor(MaterialInstance::mainColor, {0, 0, 1, 1});
  a.setTextureOffset(MaterialInstance::mainTexture, {0.5f, 0.5f});
  EXPECT_EQ(a.color(MaterialInstance::mainColor), (Color{0, 0, 1, 1}));
  EXPECT_EQ(b.color(MaterialInstance::mainColor), asset.color);
  EXPECT_EQ(b.textureOffset(MaterialInstance::mainTexture), asset.textureOffset);
  EXPECT_EQ(b.textureScale(MaterialInstance::mainTexture), asset.textureScale);
  EXPECT_EQ(b.texture(MaterialInstance::mainTexture), asset.texture);
  EXPECT_EQ(a.drawTexture().offset, Vec2(0.5f, 0.5f));
}

// The emission colour shows only while the keyword is on, whatever order
// the keyword and the colour are set in; turning it on twice and off once
// leaves it off.
TEST(MaterialInstance, EmissionFollowsItsKeyword) {
  MaterialInstance m;
  EXPECT_EQ(m.drawEmission(), (Color{0, 0, 0, 1}));
  m.enableKeyword(MaterialInstance::emissionKeyword);
  m.setColor(MaterialInstance::emissionColor, {0, 1, 0, 1});
  EXPECT_EQ(m.drawEmission(), (Color{0, 1, 0, 1}));
  m.enableKeyword(MaterialInstance::emissionKeyword);
  m.disableKeyword(MaterialInstance::emissionKeyword);
  EXPECT_FALSE(m.isKeywordEnabled(MaterialInstance::emissionKeyword));
  EXPECT_EQ(m.drawEmission(), (Color{0, 0, 0, 1}));

  Material glowing = paint();
  glowing.emission = true;
  EXPECT_EQ(MaterialInstance(glowing).drawEmission(), glowing.emissionColor);
}

// Properties the renderer does not read are kept under their own names.
TEST(MaterialInstance, OtherPropertiesAreKeptByName) {
  MaterialInstance m;
  EXPECT_EQ(m.color("_Tint"), (Color{0, 0, 0, 1}));
  EXPECT_EQ(m.textureScale("_DetailTex"), Vec2(1));
  m.setColor("_Tint", {0.5f, 0.5f, 0.5f, 1});
  m.setTextureOffset("_DetailTex", {1, 2});
  EXPECT_EQ(m.color("_Tint"), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(m.textureOffset("_DetailTex"), Vec2(1, 2));
  EXPECT_EQ(m.textureOffset(MaterialInstance::mainTexture), Vec2(0));
  EXPECT_EQ(m.drawColor(), (Color{1, 1, 1, 1}));
  m.enableKeyword("_FANCY");
  EXPECT_TRUE(m.isKeywordEnabled("_FANCY"));
  EXPECT_FALSE(m.isKeywordEnabled(MaterialInstance::emissionKeyword));
}

// A renderer's own copy is made from its material when first asked for;
// a new material starts it again.
TEST(MeshRendererMaterial, OwnCopyFollowsTheSharedMaterial) {
  const Material asset = paint();
  MeshRenderer renderer;
  EXPECT_EQ(renderer.ownMaterial().drawColor(), (Color{1, 1, 1, 1}));
  renderer.setMaterial(&asset);
  EXPECT_EQ(renderer.ownMaterial().drawColor(), asset.color);
  renderer.ownMaterial().setColor(MaterialInstance::mainColor, {0, 0, 0, 1});
  EXPECT_EQ(asset.color, paint().color);
  renderer.setMaterial(&asset);
  EXPECT_EQ(renderer.ownMaterial().drawColor(), asset.color);
}

}  // namespace
}  // namespace engine
