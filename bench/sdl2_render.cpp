// One 1280x720 frame of a slot screen through the SDL2 software renderer (the offscreen path
// that screenshots and `--screenshot` runs use): 300 sprites and 50 labels.
//
// The sprites are what such a screen holds: an opaque backdrop, top and bottom bars and reel
// strips; 15 symbols; 20 buttons and icons; 259 small pieces (coins, sparkles, lights) of
// which a tenth are turned and a fifth faded. Of the 50 labels, 5 change their text every
// frame as count-up labels do; the rest are cached. A second benchmark draws 300 large
// symbols over each other (about five screens of blending) to show the blend-bound limit.
// The pictures are drawn into a temporary folder first.

#include "backends/sdl2/FontCache.h"
#include "backends/sdl2/LabelRasterizer.h"
#include "backends/sdl2/OffscreenCanvas.h"
#include "backends/sdl2/TextLayout.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteLibrary.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

using engine::Color;
using engine::Vec2;

struct Scene {
    std::filesystem::path dir;
    engine::SpriteLibrary sprites;
    std::unique_ptr<backends::OffscreenCanvas> canvas;
    engine::DrawList list;
    std::vector<size_t> countUps; // labels whose text changes every frame
};

// A picture from a shader of (u, v) in 0..1 to 0xAARRGGBB.
void Paint(Scene& scene, std::string const& name, int width, int height, std::function<uint32_t(float, float)> const& shade)
{
    auto const file = scene.dir / (name + ".png");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch)[x] = shade(
                (static_cast<float>(x) + 0.5f) / static_cast<float>(width), (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
    IMG_SavePNG(surface, file.string().c_str());
    SDL_FreeSurface(surface);
    engine::Sprite sprite;
    sprite.name = name;
    sprite.file = file.string();
    sprite.size = { static_cast<float>(width), static_cast<float>(height) };
    scene.sprites.Add(std::move(sprite));
}

uint32_t Opaque(float r, float g, float b)
{
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return 0xFF000000u | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

// A round shape with a soft edge in one colour.
std::function<uint32_t(float, float)> Blob(uint32_t rgb, float wobble)
{
    return [rgb, wobble](float u, float v) {
        float const du = u - 0.5f;
        float const dv = v - 0.5f;
        float const d = std::hypot(du, dv) + wobble * std::sin(9 * std::atan2(dv, du));
        uint32_t const alpha = d < 0.42f ? 255u : d < 0.5f ? static_cast<uint32_t>((0.5f - d) / 0.08f * 255) : 0u;
        return (alpha << 24) | rgb;
    };
}

engine::DrawCommand& AddQuad(
    engine::DrawList& list, engine::SpritePtr sprite, Vec2 centre, Vec2 size, float degrees = 0, Color color = Color::White())
{
    auto& command = list.commands.emplace_back();
    command.sprite = std::move(sprite);
    if (degrees == 0) { // upright quads keep exact edges, as the engine's transforms give them
        command.corners[0] = { centre.x - size.x / 2, centre.y - size.y / 2 };
        command.corners[1] = { centre.x + size.x / 2, centre.y - size.y / 2 };
        command.corners[2] = { centre.x + size.x / 2, centre.y + size.y / 2 };
        command.corners[3] = { centre.x - size.x / 2, centre.y + size.y / 2 };
    } else {
        float const rad = degrees * 3.14159265f / 180.0f;
        Vec2 const ex { std::cos(rad) * size.x / 2, std::sin(rad) * size.x / 2 };
        Vec2 const ey { -std::sin(rad) * size.y / 2, std::cos(rad) * size.y / 2 };
        command.corners[0] = centre - ex - ey;
        command.corners[1] = centre + ex - ey;
        command.corners[2] = centre + ex + ey;
        command.corners[3] = centre - ex + ey;
    }
    command.color = color;
    return command;
}

std::unique_ptr<Scene> MakeScene()
{
    auto scene = std::make_unique<Scene>();
    scene->dir = std::filesystem::temp_directory_path() / ("slots-bench-sdl2-" + std::to_string(getpid()));
    std::filesystem::create_directories(scene->dir);
    Paint(*scene, "backdrop", 1280, 720, [](float u, float v) { return Opaque(0.1f + 0.2f * u, 0.05f, 0.2f + 0.3f * v); });
    Paint(*scene, "bar", 1280, 80, [](float, float v) { return Opaque(0.3f, 0.15f + 0.2f * v, 0.05f); });
    Paint(*scene, "panel", 1280, 120, [](float u, float v) { return Opaque(0.25f + 0.1f * u, 0.1f + 0.2f * v, 0.05f); });
    Paint(*scene, "strip", 180, 480, [](float u, float) { return Opaque(0.9f - 0.2f * std::fabs(u - 0.5f), 0.88f, 0.8f); });
    uint32_t const colours[] = { 0xE04040, 0x40C040, 0x4060E0, 0xE0C040, 0xC040C0, 0x40C0C0, 0xF08020, 0x8080F0 };
    for (int i = 0; i < 8; ++i)
        Paint(*scene, "symbol" + std::to_string(i), 170, 150, Blob(colours[i], 0.03f * static_cast<float>(i % 3)));
    Paint(*scene, "button", 120, 80, [](float u, float v) {
        bool const inside = u > 0.05f && u < 0.95f && v > 0.08f && v < 0.92f;
        return inside ? Opaque(0.2f, 0.6f + 0.3f * v, 0.2f) : 0x00000000u;
    });
    Paint(*scene, "coin", 32, 32, Blob(0xF0C020, 0));
    Paint(*scene, "sparkle", 24, 24, Blob(0xFFFFFF, 0.08f));
    Paint(*scene, "light", 40, 40, Blob(0xFFE080, 0.02f));
    scene->canvas = std::move(backends::OffscreenCanvas::Create({ 1280, 720 })).Value();

    auto& list = scene->list;
    auto sprite = [&](std::string const& name) { return scene->sprites.Get(name); };
    AddQuad(list, sprite("backdrop"), { 640, 360 }, { 1280, 720 });
    AddQuad(list, sprite("bar"), { 640, 680 }, { 1280, 80 });
    AddQuad(list, sprite("panel"), { 640, 60 }, { 1280, 120 });
    for (int reel = 0; reel < 5; ++reel) {
        AddQuad(list, sprite("strip"), { 280.0f + static_cast<float>(reel) * 180, 390 }, { 180, 480 });
        for (int row = 0; row < 3; ++row)
            AddQuad(list, sprite("symbol" + std::to_string((reel * 3 + row) % 8)),
                { 280.0f + static_cast<float>(reel) * 180, 230.0f + static_cast<float>(row) * 160 }, { 170, 150 });
    }
    for (int i = 0; i < 20; ++i)
        AddQuad(list, sprite("button"), { 70.0f + static_cast<float>(i % 10) * 126, i < 10 ? 60.0f : 680.0f }, { 120, 80 });
    char const* const small[] = { "coin", "sparkle", "light" };
    for (int i = 0; i < 259; ++i) {
        std::string const name = small[i % 3];
        Vec2 const size = scene->sprites.Get(name)->size;
        Vec2 const centre { 20.0f + static_cast<float>((i * 131) % 1240), 20.0f + static_cast<float>((i * 71) % 680) };
        float const degrees = i % 10 == 3 ? static_cast<float>(i % 90) : 0.0f;
        Color const tint = i % 5 == 0 ? Color::Rgb(0xFFFFFF, 0.5f + 0.1f * static_cast<float>(i % 4)) : Color::White();
        AddQuad(list, sprite(name), centre, size, degrees, tint);
    }

    engine::TextStyle title;
    title.size = 36;
    title.top = Color::Rgb(0xFFF0A0);
    title.bottom = Color::Rgb(0xE08000);
    title.outline = Color::Rgb(0x402000);
    title.outlineWidth = 2;
    title.shadow = Color::Rgb(0, 0.5f);
    engine::TextStyle plain;
    plain.size = 20;
    for (int i = 0; i < 50; ++i) {
        auto& label =
            AddQuad(list, nullptr, { 140.0f + static_cast<float>((i % 5) * 250), 40.0f + static_cast<float>((i / 5) * 68) }, { 240, 44 });
        label.kind = engine::DrawCommand::Kind::Text;
        label.style = i % 10 == 0 ? title : plain;
        label.text = i % 4 == 0 ? "<sprite=0> " + std::to_string(1250 * i) : "LINE " + std::to_string(i);
        if (i % 10 == 0)
            scene->countUps.push_back(list.commands.size() - 1);
    }
    return scene;
}

// 300 large symbols scattered over each other, a fifth faded and a tenth turned.
std::unique_ptr<Scene> MakeHeavyScene()
{
    auto scene = MakeScene();
    auto labels = std::vector<engine::DrawCommand>(scene->list.commands.end() - 50, scene->list.commands.end());
    scene->list.commands.clear();
    scene->countUps.clear();
    for (int i = 0; i < 300; ++i) {
        Vec2 const centre { 85.0f + static_cast<float>((i * 97) % 1110), 75.0f + static_cast<float>((i * 61) % 570) };
        float const degrees = i % 10 == 3 ? static_cast<float>(i % 90) : 0.0f;
        Color const tint = i % 5 == 0 ? Color::Rgb(0xFFFFFF, 0.6f) : Color::White();
        AddQuad(scene->list, scene->sprites.Get("symbol" + std::to_string(i % 8)), centre, { 170, 150 }, degrees, tint);
    }
    for (auto& label : labels) {
        scene->list.commands.push_back(label);
        if (label.style.outline.a > 0)
            scene->countUps.push_back(scene->list.commands.size() - 1);
    }
    return scene;
}

void CountUp(Scene& scene, int64_t frame)
{
    for (size_t k = 0; k < scene.countUps.size(); ++k)
        scene.list.commands[scene.countUps[k]].text = "<sprite=0> " + std::to_string(frame * 37 + static_cast<int64_t>(k) * 1000);
}

void RunFrames(benchmark::State& state, Scene& scene)
{
    scene.canvas->Draw(scene.list, &scene.sprites); // textures and the still labels load once
    int64_t frame = 0;
    for (auto _ : state) {
        CountUp(scene, ++frame);
        scene.canvas->Draw(scene.list, &scene.sprites);
        benchmark::DoNotOptimize(scene.canvas->Surface()->pixels);
    }
    state.counters["labels_rasterized_per_frame"] = scene.canvas->Renderer().LastFrame().labelsRasterized;
    std::filesystem::remove_all(scene.dir);
}

void BM_Sdl2SlotScreenFrame(benchmark::State& state)
{
    auto scene = MakeScene();
    if (char const* out = std::getenv("SLOTS_BENCH_PNG")) { // to look at what is measured
        scene->canvas->Draw(scene->list, &scene->sprites);
        (void)scene->canvas->SavePng(out);
    }
    RunFrames(state, *scene);
}
BENCHMARK(BM_Sdl2SlotScreenFrame)->Unit(benchmark::kMillisecond);

// The same frame when no label is cached yet (the first frame of a screen).
void BM_Sdl2SlotScreenFrameColdLabels(benchmark::State& state)
{
    auto scene = MakeScene();
    scene->canvas->Draw(scene->list, &scene->sprites);
    for (auto _ : state) {
        scene->canvas->Renderer().Labels().Clear();
        scene->canvas->Draw(scene->list, &scene->sprites);
        benchmark::DoNotOptimize(scene->canvas->Surface()->pixels);
    }
    std::filesystem::remove_all(scene->dir);
}
BENCHMARK(BM_Sdl2SlotScreenFrameColdLabels)->Unit(benchmark::kMillisecond);

void BM_Sdl2HeavyOverdrawFrame(benchmark::State& state)
{
    auto scene = MakeHeavyScene();
    RunFrames(state, *scene);
}
BENCHMARK(BM_Sdl2HeavyOverdrawFrame)->Unit(benchmark::kMillisecond);

// Laying out and rasterizing one count-up label (gradient, outline, shadow, inline coin).
void BM_Sdl2LabelRasterize(benchmark::State& state)
{
    backends::FontCache fonts;
    backends::LabelRasterizer rasterizer(fonts);
    rasterizer.SetEdgeBleeding(state.range(0) != 0);
    engine::TextStyle style;
    style.size = 36;
    style.top = Color::Rgb(0xFFF0A0);
    style.bottom = Color::Rgb(0xE08000);
    style.outline = Color::Rgb(0x402000);
    style.outlineWidth = 2;
    style.shadow = Color::Rgb(0, 0.5f);
    std::string const& file = fonts.FileFor("bold", std::string(backends::FontCache::kFallbackFile), {});
    int64_t n = 0;
    for (auto _ : state) {
        auto layout = backends::TextLayout::Build(fonts, file, "<sprite=0> " + std::to_string(125000 + ++n), style, { 240, 44 }, 1.0f);
        auto image = rasterizer.Rasterize(layout, style, 1.0f, nullptr);
        benchmark::DoNotOptimize(image.surface.get());
    }
}
BENCHMARK(BM_Sdl2LabelRasterize)->Arg(0)->Arg(1)->ArgName("bleed")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
