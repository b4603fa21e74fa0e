/*
 * Converts between sample arrays and the bytes of a 16-bit mono PCM WAV file. Writing goes from
 * writeWav() to encodeWav(), which puts a 44-byte header before the samples scaled by toPcm16();
 * reading goes from readWav() to decodeWav(), which walks the chunks until it reaches the samples.
 * The put and get helpers spell out little-endian order, whatever the host's own. The get helpers
 * and tagIs() do no bounds checks, so decodeWav() must check sizes before calling them.
 */
#include "engine/audio/wav.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace engine {

namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint32_t kFmtSize = 16;

void put16(std::vector<std::byte>& out, std::uint16_t v) {
  out.push_back(static_cast<std::byte>(v & 0xff));
  out.push_back(static_cast<std::byte>(v >> 8));
}

void put32(std::vector<std::byte>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::byte>((v >> shift) & 0xff));
}

void putTag(std::vector<std::byte>& out, const char (&tag)[5]) {
  // The array's fifth element is the string terminator, which is left out.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>(tag[i]));
}

std::uint16_t get16(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(b[at]) | std::to_integer<unsigned>(b[at + 1])
                                                                           << 8);
}

std::uint32_t get32(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint32_t>(get16(b, at)) | static_cast<std::uint32_t>(get16(b, at + 2)) << 16;
}

bool tagIs(std::span<const std::byte> b, std::size_t at, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i)
    if (std::to_integer<char>(b[at + i]) != tag[i]) return false;
  return true;
}

}  // namespace

std::int16_t toPcm16(float sample) {
  // Tested first because fmin and fmax ignore a NaN, and the clamp would turn it into full scale.
  if (std::isnan(sample)) return 0;
  const float clamped = std::fmax(-1.0f, std::fmin(1.0f, sample));
  // Scaling by 32767 keeps both ends in range: 1 gives 32767, -1 gives -32767 and 0.5 gives 16384.
  return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

std::vector<std::byte> encodeWav(std::span<const float> samples, int sampleRate) {
  const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::byte> out;
  out.reserve(44 + dataSize);
  putTag(out, "RIFF");
  // Counts the bytes after this field: 100 samples make 200 data bytes, 236 here and a 244-byte
  // file.
  put32(out, 36 + dataSize);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, kFmtSize);
  put16(out, kPcmFormat);
  put16(out, 1);  // mono
  put32(out, static_cast<std::uint32_t>(sampleRate));
  put32(out, static_cast<std::uint32_t>(sampleRate) * 2);  // bytes a second
  put16(out, 2);                                           // bytes a frame
  put16(out, 16);                                          // bits a sample
  putTag(out, "data");
  put32(out, dataSize);
  for (float s : samples) put16(out, static_cast<std::uint16_t>(toPcm16(s)));
  return out;
}

void writeWav(const std::filesystem::path& file, std::span<const float> samples, int sampleRate) {
  const std::vector<std::byte> bytes = encodeWav(samples, sampleRate);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw WavError(file.string() + ": cannot open for writing");
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw WavError(file.string() + ": write failed");
}

WavSound decodeWav(std::span<const std::byte> bytes, const std::string& name) {
  auto fail = [&](const std::string& what) { return WavError(name + ": " + what); };
  // The length test comes first, since the two tag checks read up to byte 11.
  if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF")) throw fail("not a RIFF file");
  if (!tagIs(bytes, 8, "WAVE")) throw fail("a RIFF file but not WAVE");

  bool haveFormat = false;
  WavSound sound;
  std::size_t at = 12;
  while (at < bytes.size()) {
    // The loop condition keeps at below the size, so this subtraction cannot wrap.
    if (bytes.size() - at < 8)
      throw fail("truncated: a chunk header is cut off at byte " + std::to_string(at));
    const std::uint32_t size = get32(bytes, at + 4);
    const std::size_t body = at + 8;
    // Compared with the bytes left instead of adding size to body, so a huge size cannot overflow
    // a sum.
    if (size > bytes.size() - body)
      throw fail("truncated: a chunk of " + std::to_string(size) + " bytes at byte " + std::to_string(at) +
                 " has only " + std::to_string(bytes.size() - body));
    if (tagIs(bytes, at, "fmt ")) {
      // Sixteen bytes cover the fields read below, the last at body + 14; a longer chunk is
      // accepted.
      if (size < kFmtSize) throw fail("truncated: the format chunk has " + std::to_string(size) + " bytes");
      const std::uint16_t format = get16(bytes, body);
      const std::uint16_t channels = get16(bytes, body + 2);
      const std::uint32_t rate = get32(bytes, body + 4);
      const std::uint16_t bits = get16(bytes, body + 14);
      if (format != kPcmFormat || channels != 1 || bits != 16)
        throw fail("wrong format: need 16-bit mono PCM, got format " + std::to_string(format) + ", " +
                   std::to_string(channels) + " channel(s), " + std::to_string(bits) + " bits");
      if (rate == 0 || rate > 384000) throw fail("wrong format: sample rate " + std::to_string(rate));
      sound.sampleRate = static_cast<int>(rate);
      haveFormat = true;
    } else if (tagIs(bytes, at, "data")) {
      if (!haveFormat) throw fail("wrong format: the data chunk comes before the format chunk");
      if (size % 2 != 0) throw fail("truncated: the data chunk ends inside a sample");
      sound.samples.resize(size / 2);
      for (std::size_t i = 0; i < sound.samples.size(); ++i)
        sound.samples[i] = static_cast<std::int16_t>(get16(bytes, body + 2 * i));
      // The first data chunk ends the walk; an empty one gives no samples.
      return sound;
    }
    // A 5-byte chunk at 12 has its body at 20 and the next header at 26. Without a final pad byte,
    // at passes the end and the loop stops.
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  throw fail(haveFormat ? "truncated: no data chunk" : "truncated: no format chunk");
}

WavSound readWav(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw WavError(file.string() + ": cannot open");
  // The extra parentheses stop this from being parsed as a function declaration.
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw WavError(file.string() + ": read failed");
  return decodeWav(std::as_bytes(std::span<const char>(raw)), file.string());
}

}  // namespace engine
