#pragma once

// Shader sources of the renderer, written once for both dialects.

#include <string>

#include "engine/render/renderer.h"

namespace engine::shaders {

// The version line (and default precisions) of a dialect, then `defines`
// ("#define NAME value" lines), then the body.
std::string withVersion(ShaderDialect dialect, const char* body, const std::string& defines = {});

// The lit shaders take SHADOWS, TEXTURED and FOG (0 or 1) and LOCAL_LIGHTS
// (0 or maxLocalLights); the interface shaders take IMAGE (0 plain colour,
// 1 font coverage, 2 an image). Variants without a feature cost a software
// rasteriser far less than a branch around it.
extern const char* const litVertex;
extern const char* const litFragment;
extern const char* const depthVertex;
extern const char* const depthFragment;
extern const char* const interfaceVertex;
extern const char* const interfaceFragment;
// Full-screen passes: the sky (skyVertex, skyFragment) and the scene's
// texture smoothed onto the output (screenVertex, smoothFragment).
extern const char* const screenVertex;
extern const char* const skyVertex;
extern const char* const skyFragment;
extern const char* const smoothFragment;

inline constexpr int maxLocalLights = 4;

}  // namespace engine::shaders
