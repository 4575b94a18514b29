#pragma once

#include "art/Image.h"
#include "engine/core/Result.h"

#include <string>

namespace art {

// 8-bit RGBA PNG files. Writing un-premultiplies and dithers so smooth gradients do not band.
class Png {
public:
    // `dither` off suits review pages, which compress far better without the noise.
    static engine::Result<void> Write(const Image& image, const std::string& path, bool dither = true);
    static engine::Result<Image> Read(const std::string& path);
};

} // namespace art
