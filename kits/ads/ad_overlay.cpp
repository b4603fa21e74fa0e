/*
 * Turns the service's current state into interface objects and sends taps on them back to the
 * service. A change makes sync() throw the old tree away and build a new one from shownAd() and
 * the visible banners; without one, only the countdown text is touched. The overlay keeps raw
 * pointers to its root and countdown, so the scene observer callbacks clear them when the root or
 * the whole scene goes. Tap handlers change nothing here themselves: the service records the
 * effect, and a later sync() draws it.
 */
#include "kits/ads/ad_overlay.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/panel.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/text.h"
#include "kits/ads/ad_service.h"
#include "kits/ads/ad_tap_target.h"

namespace kits {

namespace {

using engine::Vec2;

// One point serves as both anchors and as pivot, so the matching corner of the object sits on that
// corner of its parent. The close button uses {1, 1} with position {-24, -24}: its top right
// corner lies 24 units inside the parent's.
engine::RectElement& place(engine::Object& object, Vec2 anchor, Vec2 size, Vec2 position = Vec2(0)) {
  auto& rect = object.addComponent<engine::RectElement>();
  rect.setAnchors(anchor, anchor);
  rect.setPivot(anchor);
  rect.setSize(size);
  rect.setPosition(position);
  return rect;
}

engine::Text& label(engine::Object& object, std::string_view text, float size, engine::Color colour) {
  auto& t = object.addComponent<engine::Text>();
  t.setText(text);
  t.setFontSize(size);
  t.setAlignment(engine::Text::centre);
  t.setColor(colour);
  return t;
}

Vec2 bannerAnchor(BannerPosition position) {
  switch (position) {
    case BannerPosition::Top:
      return {0.5f, 1};
    case BannerPosition::Bottom:
      return {0.5f, 0};
    case BannerPosition::TopLeft:
      return {0, 1};
    case BannerPosition::TopRight:
      return {1, 1};
    case BannerPosition::BottomLeft:
      return {0, 0};
    case BannerPosition::BottomRight:
      return {1, 0};
    case BannerPosition::Centre:
      return {0.5f, 0.5f};
  }
  // Reached only by a value outside the enumeration, which is treated as Top.
  return {0.5f, 1};
}

// The creative's size fitted into `box`, keeping its shape.
Vec2 fitted(const AdCreative& creative, Vec2 box) {
  // A creative without usable dimensions fills the box, which also keeps zero out of the divisions
  // below. Otherwise the tighter side decides: 400 x 200 in an 800 x 800 box gives min(2, 4) = 2,
  // so 800 x 400. Small creatives are enlarged too.
  if (creative.width <= 0 || creative.height <= 0) return box;
  const float scale =
      std::min(box.x / static_cast<float>(creative.width), box.y / static_cast<float>(creative.height));
  return {static_cast<float>(creative.width) * scale, static_cast<float>(creative.height) * scale};
}

const engine::Color kWhite{1, 1, 1, 1};

bool hasPicture(const AdCreative& creative) { return creative.png || !creative.texture.empty(); }

// The creative's picture: a server's PNG, or a test creative from the content
// folder; without either a plain panel (the headline goes on it).
void showCreative(engine::Image& image, const AdCreative& creative) {
  image.setEncodedPng(creative.png);
  image.setTexture(creative.texture);
  if (!hasPicture(creative)) image.setColor({0.25f, 0.3f, 0.4f, 1});
}

}  // namespace

AdOverlay::~AdOverlay() {
  // scene_ is null once its scene has ended, so an ended scene is not touched here.
  if (scene_) scene_->removeObserver(*this);
}

void AdOverlay::sync(engine::Scene& scene, bool changed) {
  // A lost tree is rebuilt even though the service's state is the same, because its objects ended
  // with the previous scene.
  if (changed || lost_) {
    lost_ = false;
    clear();
    build(scene);
  }
  updateCountdown();
}

void AdOverlay::clear() {
  // Hidden at once (nothing draws or takes touches from it this frame), gone
  // at the end of the frame.
  if (root_) {
    root_->setActive(false);
    root_->destroy();
  }
  // Forgotten now, so that the old root's later removal cannot match root_ and wipe the pointers
  // to a newly built tree.
  root_ = nullptr;
  countdown_ = nullptr;
  // No countdown value equals -1, so the next updateCountdown() must write its text.
  shownSeconds_ = -1;
}

void AdOverlay::build(engine::Scene& scene) {
  const bool anyBanner = [&] {
    for (const BannerView* banner : service_.banners())
      if (banner->visible()) return true;
    return false;
  }();
  if (!service_.shownAd() && !anyBanner) return;
  // Registered once per scene, however often the tree is rebuilt in it.
  if (scene_ != &scene) {
    if (scene_) scene_->removeObserver(*this);
    scene_ = &scene;
    scene.addObserver(*this);
  }
  engine::Object& root = scene.createObject("AdOverlay", nullptr, false);
  auto& canvas = root.addComponent<engine::Canvas>();
  canvas.setReferenceResolution(engine::kDefaultReferenceResolution);
  canvas.setSortOrder(kSortOrder);
  buildBanners(root);
  if (service_.shownAd()) buildFullScreen(root);
  // Switched on last, when the banners and the full-screen ad are complete.
  root.setActive(true);
  root_ = &root;
}

void AdOverlay::buildFullScreen(engine::Object& root) {
  const FullScreenAd& ad = *service_.shownAd();
  const bool rewarded = ad.format() == AdFormat::Rewarded;
  engine::Object& screen = scene_->createObject(rewarded ? "Rewarded" : "Interstitial", &root);
  auto& cover = screen.addComponent<engine::RectElement>();
  cover.setAnchors(Vec2(0), Vec2(1));
  cover.setSize(Vec2(0));
  screen.addComponent<engine::Panel>().setColor({0, 0, 0, 0.85f});

  const Vec2 canvas = engine::kDefaultReferenceResolution;
  engine::Object& creative = scene_->createObject("Creative", &screen);
  place(creative, Vec2(0.5f), fitted(ad.creative(), canvas * 0.8f));
  showCreative(creative.addComponent<engine::Image>(), ad.creative());
  // Captures the service and not the ad: clickShownAd() looks up what is up at the time of the
  // tap.
  creative.addComponent<AdTapTarget>([service = &service_] { service->clickShownAd(); });
  if (!hasPicture(ad.creative())) {
    engine::Object& headline = scene_->createObject("Headline", &creative);
    place(headline, Vec2(0.5f), {canvas.x * 0.7f, 80});
    label(headline, ad.creative().headline, 48, kWhite);
  }

  engine::Object& adLabel = scene_->createObject("AdLabel", &screen);
  place(adLabel, {0, 1}, {90, 56}, {24, -24});
  label(adLabel, "Ad", 40, {1, 0.85f, 0.2f, 1});

  engine::Object& close = scene_->createObject("Close", &screen);
  place(close, {1, 1}, {96, 96}, {-24, -24});
  close.addComponent<engine::Image>().setColor({0.9f, 0.9f, 0.9f, 0.9f});
  close.addComponent<AdTapTarget>([service = &service_] { service->closeShownAd(); });
  engine::Object& cross = scene_->createObject("Label", &close);
  place(cross, Vec2(0.5f), {96, 96});
  label(cross, "X", 56, {0.1f, 0.1f, 0.1f, 1});

  if (rewarded) {
    engine::Object& countdown = scene_->createObject("Countdown", &screen);
    place(countdown, {0.5f, 1}, {600, 70}, {0, -30});
    countdown_ = &label(countdown, "", 44, kWhite);
  }
}

void AdOverlay::buildBanners(engine::Object& root) {
  int index = 0;
  for (BannerView* banner : service_.banners()) {
    if (!banner->visible()) continue;
    engine::Object& object =
        scene_->createObject(index == 0 ? std::string("Banner") : "Banner" + std::to_string(index), &root);
    ++index;
    place(object, bannerAnchor(banner->position()),
          {static_cast<float>(banner->size().width), static_cast<float>(banner->size().height)});
    showCreative(object.addComponent<engine::Image>(), banner->creative());
    object.addComponent<AdTapTarget>([service = &service_, banner] { service->clickBanner(banner); });
  }
}

void AdOverlay::updateCountdown() {
  if (!countdown_) return;
  // Differs from the -1 set by clear() and from real seconds, which are never below 0. Rounding up
  // shows 4.2 seconds left as "Reward in 5", and the text is written again only when the whole
  // number changes.
  constexpr int kEarned = -2;
  const int seconds =
      service_.rewardEarned() ? kEarned : static_cast<int>(std::ceil(service_.rewardSecondsLeft()));
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  if (service_.rewardEarned())
    std::snprintf(countdownText_.data(), countdownText_.size(), "Reward earned");
  else
    std::snprintf(countdownText_.data(), countdownText_.size(), "Reward in %d", seconds);
  countdown_->setText(countdownText_.data());
}

void AdOverlay::objectRemoved(engine::Object& object) {
  // Other removed objects are ignored. The countdown lives under the root, so its pointer goes
  // stale at the same moment.
  if (&object == root_) {
    root_ = nullptr;
    countdown_ = nullptr;
  }
}

void AdOverlay::sceneEnding(engine::Scene&) {
  lost_ = root_ != nullptr;  // built again in the next scene
  root_ = nullptr;
  countdown_ = nullptr;
  // Keeps the destructor and the next build() from calling removeObserver on a scene that has
  // ended.
  scene_ = nullptr;
}

}  // namespace kits
