#pragma once

// Shader sources of the particle pass, written once for both dialects and
// given their version line by shaders::withVersion.

namespace engine::shaders {

// The particle shaders take FOG (0 or 1).
extern const char* const particleVertex;
extern const char* const particleFragment;

}  // namespace engine::shaders
