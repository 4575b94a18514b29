#pragma once

#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace art {

// 16-bit PCM RIFF/WAVE files, mono or interleaved stereo.
class Wav {
public:
    struct Info {
        int sampleRate = 0;
        int channels = 0;
        int bitsPerSample = 0;
        size_t frames = 0;
        double Seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
    };

    // Samples in -1..1 (clipped); `channels` interleaved.
    static engine::Result<void> Write(const std::vector<float>& samples, int sampleRate, int channels, const std::string& path);
    static engine::Result<Info> ReadInfo(const std::string& path);
    static engine::Result<std::vector<int16_t>> ReadSamples(const std::string& path);
};

} // namespace art
