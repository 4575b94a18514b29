#include "art/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace art {

namespace {

void Put16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t Get32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct Parsed {
    Wav::Info info;
    size_t dataOffset = 0;
    size_t dataBytes = 0;
    std::string bytes;
};

engine::Result<Parsed> Parse(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return engine::Error::Make("cannot open " + path);
    Parsed parsed;
    parsed.bytes.assign(std::istreambuf_iterator<char>(in), {});
    auto const* data = reinterpret_cast<const unsigned char*>(parsed.bytes.data());
    size_t const size = parsed.bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return engine::Error::Make(path + " is not a RIFF/WAVE file");
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= size) {
        uint32_t const chunk = Get32(data + pos + 4);
        if (std::memcmp(data + pos, "fmt ", 4) == 0 && chunk >= 16 && pos + 8 + chunk <= size) {
            if (Get16(data + pos + 8) != 1)
                return engine::Error::Make(path + " is not PCM");
            parsed.info.channels = Get16(data + pos + 10);
            parsed.info.sampleRate = static_cast<int>(Get32(data + pos + 12));
            parsed.info.bitsPerSample = Get16(data + pos + 22);
            haveFormat = true;
        } else if (std::memcmp(data + pos, "data", 4) == 0) {
            if (!haveFormat || parsed.info.channels == 0 || parsed.info.bitsPerSample == 0)
                return engine::Error::Make(path + " has data before its format");
            parsed.dataOffset = pos + 8;
            parsed.dataBytes = std::min<size_t>(chunk, size - parsed.dataOffset);
            parsed.info.frames =
                parsed.dataBytes / (static_cast<size_t>(parsed.info.channels) * (static_cast<size_t>(parsed.info.bitsPerSample) / 8));
            return parsed;
        }
        pos += 8 + chunk + (chunk & 1);
    }
    return engine::Error::Make(path + " has no data chunk");
}

} // namespace

engine::Result<void> Wav::Write(const std::vector<float>& samples, int sampleRate, int channels, const std::string& path)
{
    if (sampleRate <= 0 || channels <= 0)
        return engine::Error::Make("bad WAV format for " + path);
    uint32_t const dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(channels));
    Put32(out, static_cast<uint32_t>(sampleRate));
    Put32(out, static_cast<uint32_t>(sampleRate * channels * 2));
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (float s : samples) {
        long const v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return engine::Error::Make("cannot open " + path + " for writing");
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file)
        return engine::Error::Make("cannot write " + path);
    return engine::Ok();
}

engine::Result<Wav::Info> Wav::ReadInfo(const std::string& path)
{
    auto parsed = Parse(path);
    if (parsed.IsError())
        return parsed.GetError();
    return parsed->info;
}

engine::Result<std::vector<int16_t>> Wav::ReadSamples(const std::string& path)
{
    auto parsed = Parse(path);
    if (parsed.IsError())
        return parsed.GetError();
    if (parsed->info.bitsPerSample != 16)
        return engine::Error::Make(path + " is not 16-bit");
    std::vector<int16_t> samples(parsed->dataBytes / 2);
    std::memcpy(samples.data(), parsed->bytes.data() + parsed->dataOffset, samples.size() * 2);
    return samples;
}

} // namespace art
