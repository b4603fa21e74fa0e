#pragma once

#include <string>

#include "engine/ui/canvas_space.h"
#include "kits/ads/ad_events.h"
#include "kits/ads/ad_types.h"

namespace kits {

class AdService;
struct AdAnswer;

// One banner at one of the seven anchor positions. Made by
// AdService::createBanner, not loaded until load(); it shows itself once
// loaded unless hidden in the meantime, and stays loaded while hidden. A
// later load replaces the creative. It must not outlive its AdService.
class BannerView {
 public:
  BannerView(AdService& service, std::string unitId, BannerSize size, BannerPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void load(const AdRequest& request);
  void show();
  void hide();
  // Releases the banner: gone from the screen, a pending load dropped, its
  // queued events dropped; every later call is a no-op.
  void destroy();

  const std::string& unitId() const { return unitId_; }
  BannerSize size() const { return size_; }
  BannerPosition position() const { return position_; }
  bool loaded() const { return loaded_; }
  bool loading() const { return loading_; }
  // Loaded, not hidden and not destroyed: on the screen.
  bool visible() const { return loaded_ && !hidden_ && !destroyed_; }
  bool destroyed() const { return destroyed_; }
  const ResponseInfo& responseInfo() const { return response_; }
  const AdCreative& creative() const { return creative_; }
  BannerEvents& events() { return events_; }

  // Where it sits on a canvas of `canvasSize` units (y up, origin bottom
  // left): its size at its anchor, against the edges.
  engine::Rect rectIn(engine::Vec2 canvasSize) const;

 private:
  friend class AdService;
  void answered(AdAnswer& answer);

  AdService* service_;
  std::string unitId_;
  BannerSize size_;
  BannerPosition position_;
  bool loading_ = false;
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
  ResponseInfo response_;
  AdCreative creative_;
  AdValue value_;
  BannerEvents events_;
};

}  // namespace kits
