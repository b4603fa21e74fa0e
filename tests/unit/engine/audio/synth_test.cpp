/*
 * Checks the generated sounds by measuring their samples: length, loudness, rough pitch, fading,
 * and how well a loop joins. Small helpers reduce a sample vector to one number, and the tests
 * compare it with a bound, running the shared table of sounds where a rule holds for several. The
 * last test compares the content folder's WAV and JSON files with what the synth produces now, so
 * changing a sound without regenerating the files fails here.
 */
#include "engine/audio/synth.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/audio/wav.h"

namespace engine {
namespace {

using synth::kSampleRate;

// `to` is cut to the vector's size, so the default reaches the end. A NaN sample is passed over,
// since std::max keeps the old peak when the comparison is false; that is why the tests look for
// NaN separately.
float peakOf(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  float peak = 0;
  for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::fabs(s[i]));
  return peak;
}

// The range is not clamped: `to` must be above `from` and within the vector, since an empty range
// would divide zero by zero.
float rmsOf(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += s[i] * s[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

// The largest step between neighbouring samples, the wrap from last to first included or not.
float largestStep(const std::vector<float>& s) {
  float step = 0;
  for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
  return step;
}

// How often the signal crosses zero, a second: a rough pitch.
float crossingsPerSecond(const std::vector<float>& s) {
  // Zero counts as positive, so a sample landing exactly on it does not add a second crossing. A
  // plain sine crosses twice per cycle: 880 Hz gives about 1760.
  int crossings = 0;
  for (std::size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  return crossings * static_cast<float>(kSampleRate) / static_cast<float>(s.size());
}

struct Sound {
  const char* name;
  // Called twice by the first test, to check that the same arguments give identical samples.
  std::function<std::vector<float>()> make;
  float seconds;
  bool loops;
};

// The odd lengths check that a loop also joins when its duration is not a round number.
const Sound kSounds[] = {
    {"engine hum", [] { return synth::engineHum(2.0f); }, 2.0f, true},
    {"engine hum, odd length", [] { return synth::engineHum(0.77f); }, 0.77f, true},
    {"hydraulic whine", [] { return synth::hydraulicWhine(1.0f); }, 1.0f, true},
    {"hydraulic whine, odd length", [] { return synth::hydraulicWhine(0.613f); }, 0.613f, true},
    {"footstep", [] { return synth::footstep(1, 0.2f); }, 0.2f, false},
    {"beep", [] { return synth::beep(880, 0.15f); }, 0.15f, false},
};

TEST(SynthTest, EverySoundHasItsLengthAndIsAudibleWithoutClipping) {
  for (const Sound& s : kSounds) {
    SCOPED_TRACE(s.name);
    const std::vector<float> samples = s.make();
    EXPECT_EQ(samples.size(), synth::sampleCount(s.seconds));
    EXPECT_GT(peakOf(samples), 0.3f);
    EXPECT_LE(peakOf(samples), 0.95f);
    EXPECT_TRUE(std::none_of(samples.begin(), samples.end(), [](float v) { return std::isnan(v); }));
    EXPECT_EQ(samples, s.make()) << "not the same twice";
  }
}

TEST(SynthTest, LoopingSoundsJoinTheirEndToTheirStartWithoutAClick) {
  for (const Sound& s : kSounds) {
    if (!s.loops) continue;
    SCOPED_TRACE(s.name);
    const std::vector<float> x = s.make();
    // Played looping, the first sample follows the last. A seamless join
    // steps there as its neighbours do: the mean of the step before and the
    // step after, as anywhere along a smooth wave.
    const float seam = x.front() - x.back();
    // If the step before the join is 0.010 and the one after 0.012, the join should step by about
    // 0.011. With a largest step of 0.02 it may be off by 0.001, so repeating the first sample at
    // the end, a step of 0, would fail.
    const float around = ((x[x.size() - 1] - x[x.size() - 2]) + (x[1] - x[0])) / 2;
    EXPECT_NEAR(seam, around, largestStep(x) * 0.05f);
  }
}

TEST(SynthTest, TheHumIsLowAndTheWhineHigh) {
  EXPECT_LT(crossingsPerSecond(synth::engineHum(2.0f)), 400);
  EXPECT_GT(crossingsPerSecond(synth::hydraulicWhine(1.0f)), 1000);
  EXPECT_NEAR(crossingsPerSecond(synth::beep(880, 0.5f)), 2 * 880, 20);
}

TEST(SynthTest, AFootstepDiesAwayAndItsSeedPicksTheNoise) {
  const std::vector<float> step = synth::footstep(1, 0.2f);
  const std::size_t tenth = step.size() / 10;
  // The last tenth must have less than a twentieth of the first tenth's RMS.
  EXPECT_LT(rmsOf(step, step.size() - tenth, step.size()), rmsOf(step, 0, tenth) / 20);
  EXPECT_EQ(step.back(), 0.0f);
  EXPECT_NE(synth::footstep(2, 0.2f), step);
  EXPECT_EQ(synth::footstep(2, 0.2f), synth::footstep(2, 0.2f));
}

TEST(SynthTest, ABeepStartsAndEndsOnSilence) {
  const std::vector<float> b = synth::beep(1000, 0.1f);
  EXPECT_EQ(b.front(), 0.0f);
  EXPECT_LT(std::fabs(b.back()), 0.01f);
  // The middle half must reach nearly full level, so the fades at both ends may not eat into it.
  EXPECT_GT(peakOf(b, b.size() / 4, b.size() * 3 / 4), 0.45f);
}

TEST(SynthTest, NoLengthMakesNoSamples) {
  EXPECT_TRUE(synth::engineHum(0).empty());
  EXPECT_TRUE(synth::hydraulicWhine(-1).empty());
  EXPECT_TRUE(synth::footstep(1, 0).empty());
  EXPECT_TRUE(synth::beep(440, 0).empty());
}

// The WAV files in the content folder are what the synth makes today, and
// each clip asset names its file with the file's true length: rerun
// scripts/make_sounds after changing a sound.
TEST(SynthTest, TheContentFolderHoldsTheSoundsAsMadeNow) {
  const std::filesystem::path content = HH_SOURCE_CONTENT;
  for (const synth::ContentClip& clip : synth::contentClips()) {
    const std::string name(clip.name);
    SCOPED_TRACE(name);
    const std::vector<float> made = clip.make();
    const WavSound sound = readWav(content / "assets/audio" / (name + ".wav"));
    EXPECT_EQ(sound.sampleRate, kSampleRate);
    // Stops here on a length mismatch, because the loop indexes both vectors.
    ASSERT_EQ(sound.samples.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i)
      ASSERT_EQ(sound.samples[i], toPcm16(made[i])) << "sample " << i;

    std::ifstream in(content / "assets/audio" / (name + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    // The last two arguments make malformed JSON throw and let the asset contain comments. A
    // missing file leaves the text empty, which throws as well and fails the test.
    const auto asset = nlohmann::json::parse(text.str(), nullptr, true, true);
    EXPECT_EQ(asset.at("type"), "AudioClip");
    EXPECT_EQ(asset.at("fields").at("file"), "assets/audio/" + name + ".wav");
    EXPECT_NEAR(asset.at("fields").at("length").get<float>(), sound.seconds(), 1e-6);
  }
}

}  // namespace
}  // namespace engine
