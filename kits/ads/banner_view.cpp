/*
 * Keeps the state of one banner and works out its place on the canvas. load() hands the request to
 * the service, and answered() takes the result back, stores it and queues the events through the
 * service. show() and hide() flip a flag and report the change only when it really flips.
 * destroy() is final, since the other calls test its flag first.
 */
#include "kits/ads/banner_view.h"

#include "kits/ads/ad_service.h"

namespace kits {

BannerView::BannerView(AdService& service, std::string unitId, BannerSize size, BannerPosition position)
    : service_(&service), unitId_(std::move(unitId)), size_(size), position_(position) {}

BannerView::~BannerView() { destroy(); }

void BannerView::load(const AdRequest& request) {
  if (destroyed_) return;
  loading_ = true;
  service_->loadBanner(*this, request);
}

void BannerView::show() {
  if (destroyed_ || !hidden_) return;
  hidden_ = false;
  service_->changed();
}

void BannerView::hide() {
  if (destroyed_ || hidden_) return;
  hidden_ = true;
  service_->changed();
}

void BannerView::destroy() {
  if (destroyed_) return;
  // Set before the service is told, so a second call, such as the destructor's after an explicit
  // destroy(), returns at once.
  destroyed_ = true;
  loading_ = false;
  service_->forget(*this);
}

void BannerView::answered(AdAnswer& answer) {
  loading_ = false;
  if (answer.error) {
    // The error is copied into the closure, which may run after `answer` is gone. loaded_ and the
    // creative stay as they were, so a failed reload leaves an earlier ad up.
    service_->raise(this, [this, error = *answer.error] { callCopy(events_.failedToLoad, error); });
    return;
  }
  loaded_ = true;
  service_->changed();
  response_ = std::move(answer.response);
  creative_ = std::move(answer.creative);
  value_ = std::move(answer.value);
  // One entry each: a listener may destroy the banner, which drops the rest.
  service_->raise(this, [this] { callCopy(events_.loaded); });
  // A banner hidden during the load gets only the loaded event from this answer.
  if (visible()) {
    service_->raise(this, [this] { callCopy(events_.impression); });
    service_->raise(this, [this] { callCopy(events_.paid, value_); });
  }
}

// On a 1920 x 1080 canvas a 320 x 50 banner has centreX 800, right 1600 and top 1030, so Top puts
// its lower left corner at (800, 1030). A position outside the enum keeps the initial value, the
// same as Top.
engine::Rect BannerView::rectIn(engine::Vec2 canvasSize) const {
  const engine::Vec2 size(static_cast<float>(size_.width), static_cast<float>(size_.height));
  const float left = 0, centreX = (canvasSize.x - size.x) * 0.5f, right = canvasSize.x - size.x;
  const float bottom = 0, centreY = (canvasSize.y - size.y) * 0.5f, top = canvasSize.y - size.y;
  engine::Vec2 min(centreX, top);
  switch (position_) {
    case BannerPosition::Top:
      min = {centreX, top};
      break;
    case BannerPosition::Bottom:
      min = {centreX, bottom};
      break;
    case BannerPosition::TopLeft:
      min = {left, top};
      break;
    case BannerPosition::TopRight:
      min = {right, top};
      break;
    case BannerPosition::BottomLeft:
      min = {left, bottom};
      break;
    case BannerPosition::BottomRight:
      min = {right, bottom};
      break;
    case BannerPosition::Centre:
      min = {centreX, centreY};
      break;
  }
  return {min, size};
}

}  // namespace kits
