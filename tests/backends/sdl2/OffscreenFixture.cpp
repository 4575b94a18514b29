/*
 * Gives each test its own scratch folder, captured log and offscreen canvas, and removes them
 * afterwards. A test typically writes a PNG, registers it as a sprite, appends commands to the
 * list, draws, and then measures the pixels that came out. The builders only change the list or
 * the sprite library; nothing reaches the canvas until Draw.
 */
#include "OffscreenFixture.h"

#include <SDL_image.h>

#include <atomic>
#include <unistd.h>

namespace sdl2_tests {

namespace {
// Atomic, so fixtures set up on different threads still get different numbers.
std::atomic<int> g_counter { 0 };
}

void OffscreenFixture::SetUp()
{
    auto const* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized tests have slashes in their names, which would turn the folder name into
    // nested folders.
    for (auto& c : name)
        if (c == '/')
            c = '_';
    // The process id separates test programs running side by side, and the counter separates tests
    // within one.
    _dir = std::filesystem::temp_directory_path() /
        ("slots-sdl2-" + std::to_string(getpid()) + "-" + std::to_string(g_counter++) + "-" + name);
    // Process ids are reused, so a folder left by an earlier run may carry the same name.
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    // Installed before the canvas is made, so messages from its creation are captured too. The
    // sink holds `this` and must be taken out before the fixture dies.
    engine::Log::SetThreadSink([this](engine::LogLevel level, std::string_view text) {
        _log.push_back(std::string(engine::Log::LevelName(level)) + ": " + std::string(text));
    });
    auto canvas = backends::OffscreenCanvas::Create({ 1280, 720 });
    // A fatal failure in SetUp keeps the test body from running, so tests never see a null canvas.
    ASSERT_TRUE(canvas.IsOk()) << canvas.GetError().message;
    _canvas = std::move(canvas).Value();
}

void OffscreenFixture::TearDown()
{
    // The commands hold sprite pointers, so the list is emptied before the canvas goes. The sink
    // stays until last and still catches what is logged on the way.
    _list.Clear();
    _canvas.reset();
    engine::Log::SetThreadSink(nullptr);
    std::error_code ec;
    // The error_code form does not throw, so a folder that cannot be deleted does not fail the
    // test.
    std::filesystem::remove_all(_dir, ec);
}

std::filesystem::path OffscreenFixture::WritePng(
    std::string const& name, int width, int height, std::function<uint32_t(int, int)> const& shade)
{
    auto const file = _dir / name;
    // A row can be longer than width * 4 bytes, so the loop below steps rows by the pitch in bytes
    // and casts to pixels only afterwards.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch)[x] = shade(x, y);
    EXPECT_EQ(IMG_SavePNG(surface, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    return file;
}

engine::SpritePtr OffscreenFixture::AddSprite(std::string const& name, std::filesystem::path const& file, engine::Vec2 size)
{
    engine::Sprite sprite;
    sprite.name = name;
    sprite.file = file.string();
    sprite.size = size;
    _sprites.Add(std::move(sprite));
    return _sprites.Get(name);
}

// The reference points into the list, so finish with it before adding the next command. Corners
// run around the rectangle from its origin, along x first.
engine::DrawCommand& OffscreenFixture::Quad(engine::Rect rect, engine::Color color, engine::SpritePtr sprite)
{
    auto& command = _list.commands.emplace_back();
    command.kind = engine::DrawCommand::Kind::Sprite;
    command.sprite = std::move(sprite);
    command.corners[0] = { rect.x, rect.y };
    command.corners[1] = { rect.x + rect.width, rect.y };
    command.corners[2] = { rect.x + rect.width, rect.y + rect.height };
    command.corners[3] = { rect.x, rect.y + rect.height };
    command.color = color;
    return command;
}

engine::DrawCommand& OffscreenFixture::Label(engine::Rect rect, std::string text, engine::TextStyle style)
{
    auto& command = Quad(rect, engine::Color::White());
    command.kind = engine::DrawCommand::Kind::Text;
    command.text = std::move(text);
    command.style = style;
    return command;
}

Ink OffscreenFixture::InkWhere(engine::Rect region, std::function<bool(uint32_t)> const& test) const
{
    Ink ink;
    int const x0 = std::max(0, static_cast<int>(region.x));
    int const y0 = std::max(0, static_cast<int>(region.y));
    int const x1 = std::min(_canvas->Width(), static_cast<int>(region.x + region.width));
    int const y1 = std::min(_canvas->Height(), static_cast<int>(region.y + region.height));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!test(Rgb(x, y)))
                continue;
            // The first hit sets the bounds. Starting from Ink's defaults would hold minX and minY
            // at 0.
            if (ink.count == 0) {
                ink.minX = ink.maxX = x;
                ink.minY = ink.maxY = y;
            }
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
            ++ink.count;
        }
    return ink;
}

Ink OffscreenFixture::InkIn(engine::Rect region, uint32_t background, int tolerance) const
{
    return InkWhere(region, [&](uint32_t rgb) { return !Near(rgb, background, tolerance); });
}

// Counts matching lines, so a fragment that occurs twice in one line counts once.
int OffscreenFixture::LogCount(std::string const& fragment) const
{
    int n = 0;
    for (auto const& line : _log)
        n += line.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

} // namespace sdl2_tests
