/*
 * Publishes the two backhoe components to the engine's registry: the controller's members as plain
 * fields, the input's flags and directions as read-only lists.
 */
#include "kits/backhoe/backhoe_types.h"

#include <vector>

#include "engine/core/reflection.h"
#include "kits/backhoe/backhoe_controller.h"
#include "kits/backhoe/backhoe_input.h"
#include "kits/vehicle/vehicle_controller.h"

namespace kits {
namespace {

// Copies the flags into a vector, so a reader gets a snapshot and changing it leaves the input's
// own flags alone.
template <std::size_t N>
std::vector<bool> flags(const std::array<bool, N>& held) {
  return std::vector<bool>(held.begin(), held.end());
}

}  // namespace

void registerBackhoeTypes(engine::Registry& registry) {
  registry.add<BackhoeController>("BackhoeController")
      .field("engineOn", &BackhoeController::engineOn)
      .field("vehicle", &BackhoeController::vehicle)
      .field("parts", &BackhoeController::parts);

  registry.add<BackhoeInput>("BackhoeInput")
      .readOnly("positive", [](const BackhoeInput& input) { return flags(input.positive); })
      .readOnly("negative", [](const BackhoeInput& input) { return flags(input.negative); })
      .readOnly("directions", [](const BackhoeInput& input) {
        // Held in a variable so that begin and end belong to one array; two calls would give
        // iterators into two different temporaries.
        const auto all = input.directions();
        return std::vector<std::int32_t>(all.begin(), all.end());
      });
}

}  // namespace kits
