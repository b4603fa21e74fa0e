/*
 * Checks WAV writing and reading against each other and against fixed byte positions. Valid files
 * are encoded in memory or on disk and read back. Broken ones are made by editing single header
 * fields of a good encoding, and each must raise a WavError that starts with the file's name and
 * says what is wrong.
 */
#include "engine/audio/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// Copies by the string's length, not up to a terminator, so text with embedded zero bytes
// survives.
std::vector<std::byte> bytesOf(const std::string& text) {
  std::vector<std::byte> out(text.size());
  std::memcpy(out.data(), text.data(), text.size());
  return out;
}

// WAV numbers are little-endian, low byte first: 0x1234 is stored as 34 12. The bytes must already
// exist, as nothing is resized.
void set16(std::vector<std::byte>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::byte>(v & 0xff);
  b[at + 1] = static_cast<std::byte>(v >> 8);
}

void set32(std::vector<std::byte>& b, std::size_t at, std::uint32_t v) {
  set16(b, at, static_cast<std::uint16_t>(v & 0xffff));
  set16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

TEST(WavTest, SamplesSurviveAWriteAndARead) {
  const std::vector<float> samples = {
      0, 0.5f, -0.5f, 1, -1, 0.25f, 3, -7, std::numeric_limits<float>::quiet_NaN()};
  const auto file = std::filesystem::temp_directory_path() / "hh_wav_test_roundtrip.wav";
  writeWav(file, samples, 22050);
  const WavSound sound = readWav(file);
  std::filesystem::remove(file);
  EXPECT_EQ(sound.sampleRate, 22050);
  // The range is symmetric, so -1 becomes -32767 and not -32768. The out-of-range 3 and -7 are
  // clamped to the ends, and NaN becomes 0.
  const std::vector<std::int16_t> expected = {0, 16384, -16384, 32767, -32767, 8192, 32767, -32767, 0};
  EXPECT_EQ(sound.samples, expected);
  EXPECT_FLOAT_EQ(sound.seconds(), 9.0f / 22050);
}

TEST(WavTest, TheHeaderIsTheCanonicalFortyFourBytes) {
  const std::vector<std::byte> b = encodeWav(std::vector<float>(3, 0.0f), 44100);
  ASSERT_EQ(b.size(), 44u + 6u);
  auto text = [&](std::size_t at) { return std::string(reinterpret_cast<const char*>(&b[at]), 4); };
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    // Starts at the highest byte, which is stored last, and shifts the lower ones in behind it.
    for (int i = 3; i >= 0; --i) v = v << 8 | std::to_integer<std::uint32_t>(b[at + i]);
    return v;
  };
  EXPECT_EQ(text(0), "RIFF");
  // The RIFF size leaves out its own 8-byte header: 44 + 6 - 8 = 42.
  EXPECT_EQ(u32(4), 42u);
  EXPECT_EQ(text(8), "WAVE");
  EXPECT_EQ(text(12), "fmt ");
  EXPECT_EQ(u32(24), 44100u);
  // 44100 samples of 2 bytes each.
  EXPECT_EQ(u32(28), 88200u);  // bytes a second
  EXPECT_EQ(text(36), "data");
  EXPECT_EQ(u32(40), 6u);
}

TEST(WavTest, OtherChunksAreSkippedWithTheirPadding) {
  std::vector<std::byte> b = encodeWav(std::vector<float>{0.5f, -0.5f}, 8000);
  // A "LIST" chunk of odd size, padded, between the format and the data.
  const std::vector<std::byte> list = bytesOf(std::string("LIST\x03\0\0\0abc\0", 12));
  // Offset 36 is where the format chunk ends: 12 bytes of RIFF header, 8 of chunk header and 16 of
  // format. The inserted chunk says 3 bytes but takes 4 with its padding, so a reader that ignored
  // the pad byte would look for the next header one byte early.
  b.insert(b.begin() + 36, list.begin(), list.end());
  // The RIFF size must grow with the insertion, here from 40 to 52.
  set32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
  const WavSound sound = decodeWav(b, "padded.wav");
  EXPECT_EQ(sound.sampleRate, 8000);
  EXPECT_EQ(sound.samples, (std::vector<std::int16_t>{16384, -16384}));
}

TEST(WavTest, BadFilesAreRefusedSayingWhatIsWrong) {
  const std::vector<std::byte> good = encodeWav(std::vector<float>(4, 0.1f), 44100);
  struct Case {
    const char* name;
    std::vector<std::byte> bytes;
    const char* message;
  };
  // Edits a fresh copy, so each case breaks only what its own edit touches.
  auto edited = [&](auto edit) {
    std::vector<std::byte> b = good;
    edit(b);
    return b;
  };
  // Edits use header offsets: 20 format, 22 channels, 24 sample rate, 34 bits, 40 data size. The
  // good file has 8 data bytes; cutting 3 leaves 5 where 8 are promised, while a data size of 7
  // fits in the file but splits the last 2-byte sample.
  const Case cases[] = {
      {"empty", {}, "not a RIFF file"},
      {"text", bytesOf("hello, this is not a sound at all"), "not a RIFF file"},
      {"RIFF but AVI", edited([](auto& b) { std::memcpy(&b[8], "AVI ", 4); }), "a RIFF file but not WAVE"},
      {"stereo", edited([](auto& b) { set16(b, 22, 2); }),
       "wrong format: need 16-bit mono PCM, got format 1, 2 channel"},
      {"8-bit", edited([](auto& b) { set16(b, 34, 8); }), "8 bits"},
      {"float", edited([](auto& b) { set16(b, 20, 3); }), "got format 3"},
      {"rate zero", edited([](auto& b) { set32(b, 24, 0); }), "sample rate 0"},
      {"cut in the data", edited([](auto& b) { b.resize(b.size() - 3); }), "truncated: a chunk of 8 bytes"},
      {"cut in a header", edited([](auto& b) { b.resize(40); }), "truncated: a chunk header is cut off"},
      {"cut after the format", edited([](auto& b) { b.resize(36); }), "truncated: no data chunk"},
      {"no format", edited([](auto& b) {
         // With its name changed the format chunk is skipped as unknown, and the file ends right
         // after it.
         std::memcpy(&b[12], "junk", 4);
         b.resize(36);
       }),
       "truncated: no format chunk"},
      {"data first", edited([](auto& b) { std::memcpy(&b[12], "data", 4); }), "data chunk comes before"},
      {"odd data", edited([](auto& b) { set32(b, 40, 7); }), "ends inside a sample"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      decodeWav(c.bytes, "bad.wav");
      // Reached only if decoding did not throw. An exception of another type is not caught here
      // and fails the test too.
      ADD_FAILURE() << "read without error";
    } catch (const WavError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("bad.wav: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
  }
}

TEST(WavTest, AMissingFileNamesTheFile) {
  const auto file = std::filesystem::temp_directory_path() / "hh_wav_test_no_such_file.wav";
  try {
    readWav(file);
    ADD_FAILURE() << "read without error";
  } catch (const WavError& e) {
    // The whole message is compared, so the path must appear exactly as it was passed in.
    EXPECT_EQ(std::string(e.what()), file.string() + ": cannot open");
  }
}

}  // namespace
}  // namespace engine
