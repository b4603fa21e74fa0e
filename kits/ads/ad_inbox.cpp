/*
 * Passes network answers between threads, with the mail flag changing only under the lock that
 * guards the answers.
 */
#include "kits/ads/ad_inbox.h"

#include <iterator>

namespace kits {

void AdInbox::post(AdAnswer answer) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(answer));
  mail_.store(true, std::memory_order_release);
}

void AdInbox::takeInto(std::vector<AdAnswer>& out) {
  std::lock_guard lock(mutex_);
  out.insert(out.end(), std::make_move_iterator(posted_.begin()), std::make_move_iterator(posted_.end()));
  posted_.clear();
  // Cleared under the lock, so no post slips in between unflagged.
  mail_.store(false, std::memory_order_release);
}

}  // namespace kits
