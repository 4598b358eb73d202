/*
 * Decodes WAV bytes into interleaved float samples between -1 and 1, and copies ranges of samples
 * into and out of a clip. DecodeWav walks the chunks, checks the format, has Create allocate a
 * silent clip and fills it through DecodeSample. A clip's length and offsets count frames, one
 * sample for each channel, so m_Data holds m_Samples times m_Channels values. GetData and SetData
 * depend on that to turn an offset into an index.
 */
#include "platform/assets/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
// This tag says that the real encoding stands in the sub-format field further on in the format
// chunk.
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// The limit of 268435456 frames also fits an int, so DecodeWav can cast its frame count once it
// has been checked.
constexpr std::size_t kMaxFrames = 1u << 28; // far beyond any clip the game ships

// WAV numbers are little-endian. Building them byte by byte works for unaligned data and any host
// byte order: 0x44 0xAC gives 0xAC44, which is 44100.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Expects a format and sample size that DecodeWav has accepted. Float that is not 32 bits is read
// as 64, and PCM of a size without its own case as 32, so other values would read the wrong number
// of bytes.
float DecodeSample(const std::uint8_t* p, std::uint16_t format, int bits) {
    if (format == kFormatFloat) {
        if (bits == 32) {
            std::uint32_t raw = U32(p);
            float f;
            std::memcpy(&f, &raw, sizeof f);
            // The finite test is needed besides the clamp, because NaN passes through std::clamp
            // unchanged. NaN and infinities become silence.
            return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
        }
        std::uint64_t raw = static_cast<std::uint64_t>(U32(p)) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
        double d;
        std::memcpy(&d, &raw, sizeof d);
        return std::isfinite(d) ? static_cast<float>(std::clamp(d, -1.0, 1.0)) : 0.0f;
    }
    switch (bits) {
    // 0 gives -1, 128 gives 0 and 255 gives about 0.992.
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f; // 8-bit PCM is unsigned
    case 16: return static_cast<std::int16_t>(U16(p)) / 32768.0f;
    case 24: {
        // The three bytes go into the top of a 32-bit word, and the shift back down carries the
        // sign along. Bytes 00 00 80 become 0x80000000, then -8388608, and so -1.0.
        std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                   static_cast<std::uint32_t>(p[1]) << 16 |
                                                   static_cast<std::uint32_t>(p[2]) << 24) >> 8;
        return v / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<std::int32_t>(U32(p)) / 2147483648.0);
    }
}

} // namespace

// Gives null for a value out of range; a length of zero is allowed and makes an empty clip.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    if (lengthSamples < 0 || static_cast<std::size_t>(lengthSamples) > kMaxFrames || channels < 1 ||
        channels > kMaxChannels || frequency < 1 || frequency > kMaxFrequency)
        return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name(std::move(name));
    clip->m_Channels = channels;
    clip->m_Frequency = frequency;
    clip->m_Samples = lengthSamples;
    // The length is widened before the multiplication so that frames times channels is not
    // computed in int.
    clip->m_Data.assign(static_cast<std::size_t>(lengthSamples) * channels, 0.0f);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::DecodeWav(const std::uint8_t* data, std::size_t size, std::string name,
                                                std::string* error) {
    // Returns null so that each check can end with a single return; the caller's error string is
    // left alone on success.
    auto fail = [error](std::string why) -> std::shared_ptr<AudioClip> {
        if (error != nullptr)
            *error = std::move(why);
        return nullptr;
    };
    if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return fail("not a WAV file (no RIFF/WAVE header)");

    bool haveFormat = false;
    std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t frequency = 0;
    const std::uint8_t* samples = nullptr;
    std::size_t sampleBytes = 0;

    // Chunks follow the 12-byte header; each is an id, a size and a body
    // padded to an even length. The RIFF size is not trusted: the walk is
    // bounded by the bytes actually present.
    std::size_t pos = 12;
    // A chunk header takes 8 bytes. This condition keeps the subtraction for available from
    // wrapping, and leftover bytes too few for a header are ignored.
    while (pos + 8 <= size) {
        const std::uint8_t* chunk = data + pos;
        const std::size_t chunkSize = U32(chunk + 4);
        const std::size_t bodyStart = pos + 8;
        const std::size_t available = size - bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below span 16 bytes. The byte rate at offset 8 is skipped, as
            // nothing here uses it.
            if (chunkSize < 16 || chunkSize > available)
                return fail("format chunk of " + std::to_string(chunkSize) + " bytes is cut short or too small");
            const std::uint8_t* body = data + bodyStart;
            format = U16(body);
            channels = U16(body + 2);
            frequency = U32(body + 4);
            blockAlign = U16(body + 12);
            bits = U16(body + 14);
            if (format == kFormatExtensible) {
                // The extensible layout is 40 bytes long, with the sub-format GUID in the last 16,
                // starting at offset 24.
                if (chunkSize < 40)
                    return fail("extensible format chunk is too small");
                format = U16(body + 24); // the first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return fail("data chunk before the format chunk");
            // A data chunk that claims more than the file holds (a recorder
            // that stopped before fixing the size) is read as far as it goes.
            samples = data + bodyStart;
            sampleBytes = std::min(chunkSize, available);
            // The first data chunk ends the walk, so anything after it is not read.
            break;
        }
        // Another chunk that runs past the end stops the walk without an error of its own; the
        // checks below report whatever was not found.
        if (chunkSize > available)
            break;
        // An odd body is followed by a padding byte: a 5-byte chunk at 12 puts the next one at 12
        // + 8 + 5 + 1 = 26.
        pos = bodyStart + chunkSize + (chunkSize & 1u);
    }
    if (!haveFormat)
        return fail("no format chunk");
    if (samples == nullptr)
        return fail("no data chunk");
    if (format != kFormatPcm && format != kFormatFloat)
        return fail("unsupported encoding " + std::to_string(format) + " (PCM or float only)");
    const bool bitsOk = format == kFormatPcm ? (bits == 8 || bits == 16 || bits == 24 || bits == 32)
                                             : (bits == 32 || bits == 64);
    if (!bitsOk)
        return fail("unsupported sample size of " + std::to_string(bits) + " bits");
    if (channels < 1 || channels > kMaxChannels)
        return fail("unsupported channel count " + std::to_string(channels));
    if (frequency < 1 || frequency > static_cast<std::uint32_t>(kMaxFrequency))
        return fail("unsupported frequency " + std::to_string(frequency));
    const std::size_t bytesPerSample = bits / 8u;
    // 16-bit stereo must have a block of 2 * 2 = 4 bytes. Sample size and channel count are
    // already known to be nonzero, so a match also rules out a division by zero below.
    if (blockAlign != bytesPerSample * channels)
        return fail("block size " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) +
                    " channels of " + std::to_string(bits) + " bits");

    const std::size_t frames = sampleBytes / blockAlign; // a trailing partial frame is dropped
    if (frames > kMaxFrames)
        return fail("too many samples");
    auto clip = Create(std::move(name), static_cast<int>(frames), channels, static_cast<int>(frequency));
    if (!clip)
        return fail("clip out of range");
    // Frames were rounded down from the bytes present, so the last sample read ends within the
    // data chunk.
    const std::size_t count = frames * channels;
    for (std::size_t i = 0; i < count; ++i)
        clip->m_Data[i] = DecodeSample(samples + i * bytesPerSample, format, bits);
    return clip;
}

// The size of out sets how many values are wanted, counted over all channels. With 100 stereo
// frames, offset 90 and room for 50 values, the copy starts at index 180 and takes 20; the rest of
// out keeps its old content. An offset equal to the length is valid and copies nothing.
bool AudioClip::GetData(std::vector<float>& out, int offsetSamples) const {
    if (offsetSamples < 0 || offsetSamples > m_Samples)
        return false;
    const std::size_t start = static_cast<std::size_t>(offsetSamples) * m_Channels;
    const std::size_t n = std::min(out.size(), m_Data.size() - start);
    std::copy_n(m_Data.begin() + static_cast<std::ptrdiff_t>(start), n, out.begin());
    return true;
}

// Mirrors GetData: input beyond the end of the clip is dropped, the clip does not grow, and values
// are stored without clamping.
bool AudioClip::SetData(const std::vector<float>& in, int offsetSamples) {
    if (offsetSamples < 0 || offsetSamples > m_Samples)
        return false;
    const std::size_t start = static_cast<std::size_t>(offsetSamples) * m_Channels;
    const std::size_t n = std::min(in.size(), m_Data.size() - start);
    std::copy_n(in.begin(), n, m_Data.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

} // namespace Engine
