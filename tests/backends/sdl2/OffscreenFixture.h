#pragma once

#include "backends/sdl2/OffscreenCanvas.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sdl2_tests {

// The ink of a picture: the bounds (logical, y up) of the pixels that differ from the
// background, and how many there are.
struct Ink {
    int count = 0;
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
    int Width() const { return count ? maxX - minX + 1 : 0; }
    int Height() const { return count ? maxY - minY + 1 : 0; }
};

// An offscreen 1280x720 canvas, a scratch folder for generated pictures, the log captured,
// and small builders for draw commands. No window and no display anywhere.
constexpr uint32_t kBackground = 0x101018; // DrawList's default clear colour

class OffscreenFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    backends::OffscreenCanvas& Canvas() { return *_canvas; }
    std::filesystem::path const& Dir() const { return _dir; }
    engine::SpriteLibrary& Sprites() { return _sprites; }
    engine::DrawList& List() { return _list; }

    // Draws the list built so far (then keeps it, so a second Draw repeats the frame).
    void Draw() { _canvas->Draw(_list, &_sprites); }

    // A PNG written with SDL from a shader of (x, y) -> 0xAARRGGBB, y down as in the file.
    std::filesystem::path WritePng(std::string const& name, int width, int height, std::function<uint32_t(int, int)> const& shade);
    engine::SpritePtr AddSprite(std::string const& name, std::filesystem::path const& file, engine::Vec2 size);

    engine::DrawCommand& Quad(engine::Rect rect, engine::Color color, engine::SpritePtr sprite = nullptr);
    engine::DrawCommand& Label(engine::Rect rect, std::string text, engine::TextStyle style = {});

    // 0xRRGGBB of the pixel at logical (x, y), y up.
    uint32_t Rgb(int x, int y) const { return _canvas->ArgbAt(x, y) & 0xFFFFFF; }
    Ink InkIn(engine::Rect region, uint32_t background = kBackground, int tolerance = 24) const;
    Ink InkWhere(engine::Rect region, std::function<bool(uint32_t)> const& test) const;

    std::vector<std::string> const& LogLines() const { return _log; }
    int LogCount(std::string const& fragment) const;

private:
    std::filesystem::path _dir;
    std::unique_ptr<backends::OffscreenCanvas> _canvas;
    engine::SpriteLibrary _sprites;
    engine::DrawList _list;
    std::vector<std::string> _log;
};

// Channel helpers for 0xRRGGBB values.
inline int Red(uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
inline int Green(uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
inline int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }
inline bool Near(uint32_t rgb, uint32_t expected, int tolerance = 6)
{
    return std::abs(Red(rgb) - Red(expected)) <= tolerance && std::abs(Green(rgb) - Green(expected)) <= tolerance &&
        std::abs(Blue(rgb) - Blue(expected)) <= tolerance;
}

} // namespace sdl2_tests
