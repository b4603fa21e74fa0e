#pragma once

#include <functional>
#include <type_traits>

#include "kits/ads/ad_types.h"

namespace kits {

// The optional listeners of a full-screen ad's events. Each is raised on the
// main thread, in the frame loop's ad step, never from inside the call that
// caused it.
struct FullScreenAdEvents {
  std::function<void(const AdValue&)> paid;  // with the impression
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> opened;  // full-screen content opened
  std::function<void()> closed;  // full-screen content closed
  std::function<void(const AdError&)> failedToOpen;
};

// The optional listeners of a banner's events, raised the same way.
struct BannerEvents {
  std::function<void()> loaded;
  std::function<void(const AdError&)> failedToLoad;
  std::function<void(const AdValue&)> paid;
  std::function<void()> impression;
  std::function<void()> clicked;
};

// Calls a listener through a copy of it, with copies of its arguments: the
// listener may destroy the ad or banner that holds it.
template <class... Args, class... Given>
void callCopy(const std::function<void(Args...)>& listener, const Given&... given) {
  if (!listener) return;
  const std::function<void(Args...)> copy = listener;
  copy(std::decay_t<Args>(given)...);
}

}  // namespace kits
