#include "art/Png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <vector>

namespace art {

namespace {

// Blue-ish noise from a 4x4 Bayer matrix, in -0.5..0.5 of one 8-bit step.
float Dither(int x, int y)
{
    static constexpr int kBayer[4][4] = { { 0, 8, 2, 10 }, { 12, 4, 14, 6 }, { 3, 11, 1, 9 }, { 15, 7, 13, 5 } };
    return (static_cast<float>(kBayer[y & 3][x & 3]) + 0.5f) / 16.0f - 0.5f;
}

png_byte ToByte(float v, float dither)
{
    return static_cast<png_byte>(std::clamp(static_cast<int>(std::floor(v * 255.0f + 0.5f + dither)), 0, 255));
}

} // namespace

engine::Result<void> Png::Write(const Image& image, const std::string& path, bool dither)
{
    if (image.IsEmpty())
        return engine::Error::Make("cannot write an empty image to " + path);
    int const w = image.Width();
    int const h = image.Height();
    std::vector<png_byte> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Pixel const& p = image.At(x, y);
            png_byte* out = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            float const a = std::clamp(p.a, 0.0f, 1.0f);
            png_byte const alpha = ToByte(a, 0.0f);
            if (alpha == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            float const d = dither && a > 0.98f ? Dither(x, y) : 0.0f;
            out[0] = ToByte(p.r / a, d);
            out[1] = ToByte(p.g / a, d);
            out[2] = ToByte(p.b / a, d);
            out[3] = alpha;
        }
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return engine::Error::Make("cannot open " + path + " for writing");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return engine::Error::Make("libpng could not start for " + path);
    }
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[static_cast<size_t>(y)] = &rgba[static_cast<size_t>(y) * static_cast<size_t>(w) * 4];
    // NOTE: libpng reports errors by longjmp; nothing with a destructor may live past this point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return engine::Error::Make("libpng failed writing " + path);
    }
    png_init_io(png, file);
    png_set_compression_level(png, dither ? 6 : 9);
    // Run-length matching after the row filters: a third of the time of the default strategy
    // on painted art, for files about a tenth larger. Contact sheets keep the default.
    if (dither)
        png_set_compression_strategy(png, Z_RLE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0)
        return engine::Error::Make("cannot finish writing " + path);
    return engine::Ok();
}

engine::Result<Image> Png::Read(const std::string& path)
{
    png_image header {};
    header.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&header, path.c_str()) == 0)
        return engine::Error::Make("cannot read PNG " + path + ": " + header.message);
    header.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(header));
    if (png_image_finish_read(&header, nullptr, rgba.data(), 0, nullptr) == 0) {
        std::string const message = header.message;
        png_image_free(&header);
        return engine::Error::Make("cannot decode PNG " + path + ": " + message);
    }
    Image image(static_cast<int>(header.width), static_cast<int>(header.height));
    for (size_t i = 0; i < image.Pixels().size(); ++i) {
        float const a = static_cast<float>(rgba[i * 4 + 3]) / 255.0f;
        image.Pixels()[i] = { static_cast<float>(rgba[i * 4]) / 255.0f * a, static_cast<float>(rgba[i * 4 + 1]) / 255.0f * a,
            static_cast<float>(rgba[i * 4 + 2]) / 255.0f * a, a };
    }
    return image;
}

} // namespace art
