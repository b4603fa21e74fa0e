// Paints the game's surface textures (content/textures/*.png) from value
// noise and simple patterns; nothing is photographed or downloaded. Built and
// run by scripts/make_textures.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr int kSize = 256;

struct Rgb {
  float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }

float hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / static_cast<float>(0xffffff);
}

// Smooth noise that tiles every `period` cells, so the textures repeat seamlessly.
float valueNoise(float x, float y, int period, int seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  const auto at = [&](int i, int j) {
    return hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
  };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Octaves of noise at u, v in 0..1, from `cells` cells across upwards; 0..1.
float fractal(float u, float v, int cells, int octaves, int seed) {
  float sum = 0, weight = 0, amplitude = 1;
  for (int o = 0; o < octaves; ++o) {
    const int period = cells << o;
    sum += amplitude *
           valueNoise(u * static_cast<float>(period), v * static_cast<float>(period), period, seed + o);
    weight += amplitude;
    amplitude *= 0.5f;
  }
  return sum / weight;
}

using Painter = std::function<Rgb(float u, float v)>;

bool write(const std::filesystem::path& folder, const std::string& name, const Painter& paint) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize) * kSize * 3);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const Rgb c = paint((static_cast<float>(x) + 0.5f) / kSize, (static_cast<float>(y) + 0.5f) / kSize);
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 3];
      for (int i = 0; i < 3; ++i) {
        const float channel = i == 0 ? c.r : i == 1 ? c.g : c.b;
        p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
      }
    }
  }
  const std::string file = (folder / (name + ".png")).string();
  if (!stbi_write_png(file.c_str(), kSize, kSize, 3, pixels.data(), kSize * 3)) {
    std::fprintf(stderr, "make_textures: cannot write %s\n", file.c_str());
    return false;
  }
  std::printf("make_textures: %s.png\n", name.c_str());
  return true;
}

// Grass: patches of lighter and darker green with fine blades of noise.
Rgb grass(float u, float v) {
  const float patches = fractal(u, v, 4, 4, 11);
  const float blades = fractal(u, v, 64, 2, 12);
  const Rgb base = mix({0.30f, 0.42f, 0.18f}, {0.46f, 0.56f, 0.24f}, patches);
  return mix(scale(base, 0.85f + 0.3f * blades), {0.50f, 0.44f, 0.28f}, std::max(0.0f, patches - 0.72f) * 2);
}

// A scatter of small pebbles that tiles: in a quarter of the cells of a
// grid `cells` across, a round stone of a few texels with a soft rim. Gives
// how much of a pebble covers u, v (0..1) and its shade (0..1).
struct Pebble {
  float cover = 0, shade = 0;
};
Pebble pebbles(float u, float v, int cells, int seed) {
  const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  Pebble best;
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      const int gx = ((cx + i) % cells + cells) % cells, gy = ((cy + j) % cells + cells) % cells;
      if (hash(gx, gy, seed) > 0.25f) continue;
      const float px = static_cast<float>(cx + i) + 0.2f + 0.6f * hash(gx, gy, seed + 1);
      const float py = static_cast<float>(cy + j) + 0.2f + 0.6f * hash(gx, gy, seed + 2);
      const float radius = 0.16f + 0.16f * hash(gx, gy, seed + 3);
      const float d = std::hypot(x - px, y - py) / radius;
      const float cover = std::clamp((1.0f - d) * 2.5f, 0.0f, 1.0f);
      if (cover > best.cover) best = {cover, hash(gx, gy, seed + 4)};
    }
  }
  return best;
}

// Packed dirt of the work sites: brown with worn patches and scattered
// pebbles, each several texels across with a soft rim, so that up close
// they read as stones rather than single bright texels.
Rgb dirt(float u, float v) {
  const float n = fractal(u, v, 6, 5, 21);
  const float grain = fractal(u, v, 64, 1, 23);
  const Rgb soil = scale(mix({0.42f, 0.32f, 0.22f}, {0.58f, 0.47f, 0.33f}, n), 0.93f + 0.1f * grain);
  const Pebble pebble = pebbles(u, v, 16, 22);
  const Rgb stone = mix({0.44f, 0.38f, 0.31f}, {0.58f, 0.52f, 0.44f}, pebble.shade);
  return mix(soil, stone, pebble.cover * 0.8f);
}

// Gravel: grey grains of a few sizes.
Rgb gravel(float u, float v) {
  const float grains = fractal(u, v, 48, 2, 31);
  const float tint = fractal(u, v, 5, 2, 32);
  const Rgb stone = mix({0.45f, 0.44f, 0.41f}, {0.66f, 0.63f, 0.58f}, grains);
  return scale(stone, 0.85f + 0.2f * tint);
}

// Asphalt running along u: fine dark grain, worn edges and a dashed centre line.
Rgb asphalt(float u, float v) {
  const float grain = fractal(u, v, 64, 2, 41);
  const float wear = fractal(u, v, 4, 3, 42);
  Rgb c = scale(mix({0.17f, 0.17f, 0.18f}, {0.27f, 0.27f, 0.28f}, grain), 0.9f + 0.2f * wear);
  const float fromMiddle = std::abs(v - 0.5f);
  const bool dash = std::fmod(u * 4, 1.0f) < 0.55f;
  if (fromMiddle < 0.012f && dash) c = mix(c, {0.92f, 0.86f, 0.55f}, 0.9f);
  if (std::abs(fromMiddle - 0.46f) < 0.01f) c = mix(c, {0.85f, 0.85f, 0.82f}, 0.8f);
  return c;
}

// Bark around a log (u around, v along): ridges along the trunk.
Rgb bark(float u, float v) {
  const float ridges = fractal(u * 1.0f, v * 0.25f, 16, 3, 51);
  const float cracks = std::pow(std::abs(std::sin((u * 24 + ridges * 2) * 3.14159f)), 6.0f);
  const Rgb wood = mix({0.30f, 0.21f, 0.13f}, {0.45f, 0.33f, 0.21f}, ridges);
  return scale(wood, 1.0f - 0.45f * cracks);
}

// Cast concrete: pale grey with blotches and pores.
Rgb concrete(float u, float v) {
  const float blotches = fractal(u, v, 4, 4, 61);
  const float pores = hash(static_cast<int>(u * 128), static_cast<int>(v * 128), 62) > 0.96f ? 0.8f : 1.0f;
  return scale(mix({0.62f, 0.61f, 0.58f}, {0.74f, 0.73f, 0.70f}, blotches), pores);
}

// Yellow and black warning stripes at 45 degrees.
Rgb hazard(float u, float v) {
  const bool yellow = std::fmod(u + v, 0.25f) < 0.125f;
  const float grime = fractal(u, v, 8, 2, 71);
  return scale(yellow ? Rgb{0.95f, 0.72f, 0.08f} : Rgb{0.08f, 0.08f, 0.08f}, 0.85f + 0.15f * grime);
}

// Timber planks along u, with grain and dark seams.
Rgb planks(float u, float v) {
  const float plank = std::floor(v * 6);
  const float grain = fractal(u * 0.5f, v * 3.0f + plank * 0.37f, 8, 3, 81);
  const bool seam = std::fmod(v * 6, 1.0f) < 0.05f;
  const Rgb wood = mix({0.55f, 0.40f, 0.24f}, {0.70f, 0.54f, 0.34f}, grain);
  return seam ? scale(wood, 0.45f) : scale(wood, 0.92f + 0.08f * hash(static_cast<int>(plank), 0, 82));
}

// Interface shapes, white so an image's colour tints them, with smooth edges
// of about one texel: alpha over the distance from the centre (0 .. 1 at the
// edge of the square).
using Shape = std::function<float(float distance)>;

bool writeShape(const std::filesystem::path& folder, const std::string& name, const Shape& alpha) {
  constexpr int size = 128;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / size * 2 - 1;
      const float dy = (static_cast<float>(y) + 0.5f) / size * 2 - 1;
      const float a = std::clamp(alpha(std::sqrt(dx * dx + dy * dy)), 0.0f, 1.0f);
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * size + static_cast<std::size_t>(x)) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
  }
  const std::string file = (folder / (name + ".png")).string();
  if (!stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4)) {
    std::fprintf(stderr, "make_textures: cannot write %s\n", file.c_str());
    return false;
  }
  std::printf("make_textures: %s.png\n", name.c_str());
  return true;
}

constexpr float kEdge = 2.0f / 128;  // one texel in distance units

float disc(float d) { return (1 - d) / kEdge; }

// A ring with a faint inside: the base of an on-screen stick.
float ring(float d) {
  const float outer = (1 - d) / kEdge;
  const float band = std::min(outer, (d - 0.86f) / kEdge);
  return std::max(std::min(band, 1.0f), std::min(outer, 0.35f));
}

// The test ad network's creatives (textures/ad_*.png): flat panels of a
// colour gradient with a border and diagonal bands, one colour scheme a
// format, so a person tells them apart at a glance.
bool writeCreative(const std::filesystem::path& folder, const std::string& name, int width, int height,
                   Rgb from, Rgb to) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
  const int border = std::max(2, height / 16);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
      Rgb c = mix(from, to, u);
      if (((x + y) / std::max(4, height / 5)) % 2 == 0) c = scale(c, 0.88f);
      if (x < border || y < border || x >= width - border || y >= height - border) c = {0.96f, 0.96f, 0.96f};
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 3];
      p[0] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
      p[1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
      p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
    }
  }
  const std::string file = (folder / (name + ".png")).string();
  if (!stbi_write_png(file.c_str(), width, height, 3, pixels.data(), width * 3)) {
    std::fprintf(stderr, "make_textures: cannot write %s\n", file.c_str());
    return false;
  }
  std::printf("make_textures: %s.png\n", name.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_textures FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  bool ok = true;
  ok &= write(folder, "grass", grass);
  ok &= write(folder, "dirt", dirt);
  ok &= write(folder, "gravel", gravel);
  ok &= write(folder, "asphalt", asphalt);
  ok &= write(folder, "bark", bark);
  ok &= write(folder, "concrete", concrete);
  ok &= write(folder, "hazard", hazard);
  ok &= write(folder, "planks", planks);
  ok &= writeShape(folder, "disc", disc);
  ok &= writeShape(folder, "ring", ring);
  ok &= writeCreative(folder, "ad_interstitial", 480, 320, {0.95f, 0.55f, 0.10f}, {0.85f, 0.20f, 0.15f});
  ok &= writeCreative(folder, "ad_rewarded", 480, 320, {0.20f, 0.65f, 0.30f}, {0.10f, 0.35f, 0.70f});
  ok &= writeCreative(folder, "ad_banner", 320, 50, {0.15f, 0.30f, 0.75f}, {0.45f, 0.20f, 0.70f});
  return ok ? 0 : 1;
}
