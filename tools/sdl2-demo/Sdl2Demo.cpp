// A hand-run scene for looking at the desktop renderer: sprites with alpha, a rotating and a
// scaled one, a clipped panel, triangles with vertex colours, a missing sprite, and labels
// with gradients, outlines, shadows, rich text, wrapping and shrinking.
//
//   slots_sdl2_demo                         a window (close it to quit)
//   slots_sdl2_demo --screenshot out.png    offscreen, 30 frames
//   slots_sdl2_demo --window-shot out.png   a window for 30 frames, then its screenshot
//
// The pictures are drawn here into a temporary folder, so the demo needs no asset build.

#include "backends/sdl2/Sdl2Backend.h"
#include "backends/sdl2/Sdl2Offscreen.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using engine::Color;
using engine::Vec2;

void WritePng(std::filesystem::path const& file, int size, std::function<uint32_t(float, float)> const& shade)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch)[x] =
                shade((static_cast<float>(x) + 0.5f) / static_cast<float>(size), (static_cast<float>(y) + 0.5f) / static_cast<float>(size));
    IMG_SavePNG(surface, file.string().c_str());
    SDL_FreeSurface(surface);
}

uint32_t Argb(float a, float r, float g, float b)
{
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(engine::Clamp01(v) * 255)); };
    return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

// Draws the demo's pictures and registers them (the font falls back to the system one).
void MakeAssets(engine::SpriteLibrary& sprites)
{
    auto dir = std::filesystem::temp_directory_path() / "slots-sdl2-demo";
    std::filesystem::create_directories(dir);
    WritePng(dir / "gem.png", 96, [](float u, float v) {
        float const d = std::fabs(u - 0.5f) + std::fabs(v - 0.5f);
        float const a = engine::Clamp01((0.48f - d) * 40);
        return Argb(a, 0.3f + 0.7f * (1 - v), 0.2f, 0.9f - 0.5f * u);
    });
    WritePng(dir / "coin.png", 64, [](float u, float v) {
        float const d = std::hypot(u - 0.5f, v - 0.5f);
        float const a = engine::Clamp01((0.5f - d) * 64);
        float const rim = d > 0.4f ? 0.7f : 1.0f;
        return Argb(a, rim, 0.8f * rim, 0.15f);
    });
    WritePng(dir / "panel.png", 64, [](float u, float v) {
        bool const border = u < 0.08f || v < 0.08f || u > 0.92f || v > 0.92f;
        return border ? Argb(1, 0.9f, 0.75f, 0.3f) : Argb(0.85f, 0.12f, 0.1f, 0.25f);
    });
    auto add = [&](char const* name, char const* file, float size) {
        engine::Sprite sprite;
        sprite.name = name;
        sprite.file = (dir / file).string();
        sprite.size = { size, size };
        sprites.Add(std::move(sprite));
    };
    add("demo/gem", "gem.png", 96);
    add("ui/coin", "coin.png", 64);
    add("demo/panel", "panel.png", 64);
    add("demo/broken", "no-such-file.png", 64);
}

class Picture final : public engine::Graphic {
public:
    engine::SpritePtr sprite;
    void Draw(engine::DrawContext& context) override { context.Quad(sprite, Rect().LocalRect(), { 0, 0, 1, 1 }, color); }
};

class Label final : public engine::Graphic {
public:
    std::string text;
    engine::TextStyle style;
    void Draw(engine::DrawContext& context) override
    {
        auto& command = context.Add(engine::DrawCommand::Kind::Text);
        engine::Rect const r = Rect().LocalRect();
        command.corners[0] = context.transform.Apply({ r.x, r.y });
        command.corners[1] = context.transform.Apply({ r.x + r.width, r.y });
        command.corners[2] = context.transform.Apply({ r.x + r.width, r.y + r.height });
        command.corners[3] = context.transform.Apply({ r.x, r.y + r.height });
        command.text = text;
        command.style = style;
        command.color = color.WithAlpha(color.a * context.alpha);
    }
};

class Fan final : public engine::Graphic {
public:
    void Draw(engine::DrawContext& context) override
    {
        std::vector<engine::Vertex> vertices;
        engine::Rect const r = Rect().LocalRect();
        Vec2 const centre = r.Center();
        for (int i = 0; i < 12; ++i) {
            float const a0 = static_cast<float>(i) / 12.0f * 6.2831853f;
            float const a1 = static_cast<float>(i + 1) / 12.0f * 6.2831853f;
            Color const c = engine::Color::Lerp(Color::Rgb(0xFF4040), Color::Rgb(0x40A0FF), static_cast<float>(i) / 11.0f);
            vertices.push_back({ centre, Color::White(), {} });
            vertices.push_back({ centre + Vec2 { std::cos(a0), std::sin(a0) } * (r.width / 2), c, {} });
            vertices.push_back({ centre + Vec2 { std::cos(a1), std::sin(a1) } * (r.width / 2), c, {} });
        }
        context.Triangles(nullptr, vertices.data(), vertices.size());
    }
};

class Spin final : public engine::Component {
public:
    float degreesPerSecond = 45;
    float pulse = 0;

protected:
    void Update() override
    {
        auto& time = GetWorld().GetTime();
        Rect().localRotation += degreesPerSecond * time.deltaTime;
        if (pulse > 0) {
            float const s = 1 + pulse * std::sin(static_cast<float>(time.time) * 3);
            Rect().localScale = { s, s };
        }
    }
};

engine::GameObject& Place(engine::World& world, char const* name, Vec2 position, Vec2 size, engine::GameObject* parent = nullptr)
{
    auto& object = world.CreateObject(name, parent);
    object.Rect().anchorMin = object.Rect().anchorMax = parent ? Vec2 { 0.5f, 0.5f } : Vec2 { 0, 0 };
    object.Rect().Set(position, size);
    return object;
}

Picture& AddPicture(engine::World& world, char const* sprite, Vec2 position, Vec2 size, engine::GameObject* parent = nullptr)
{
    auto& picture = Place(world, sprite ? sprite : "plain", position, size, parent).AddComponent<Picture>();
    if (sprite)
        picture.sprite = world.Sprites().Get(sprite);
    return picture;
}

Label& AddLabel(engine::World& world, std::string text, Vec2 position, Vec2 size, engine::TextStyle style = {})
{
    auto& label = Place(world, "label", position, size).AddComponent<Label>();
    label.text = std::move(text);
    label.style = style;
    return label;
}

void BuildScene(engine::World& world)
{
    // Backdrop, gems in a row, a spinning and a pulsing one.
    AddPicture(world, "demo/panel", { 640, 360 }, { 1240, 680 });
    for (int i = 0; i < 8; ++i)
        AddPicture(world, "demo/gem", { 120.0f + static_cast<float>(i) * 110, 600 }, { 96, 96 }).color =
            Color::Lerp(Color::White(), Color::Rgb(0x80FF80), static_cast<float>(i) / 7.0f);
    AddPicture(world, "demo/gem", { 1080, 420 }, { 160, 160 }).Owner().AddComponent<Spin>();
    auto& pulsing = AddPicture(world, "demo/gem", { 1080, 200 }, { 120, 120 }).Owner().AddComponent<Spin>();
    pulsing.degreesPerSecond = 0;
    pulsing.pulse = 0.3f;
    AddPicture(world, "demo/broken", { 900, 200 }, { 96, 96 });
    AddPicture(world, nullptr, { 900, 420 }, { 96, 60 }).color = Color::Rgb(0x20C060, 0.6f);

    // A clipped window: its children reach past its edges.
    auto& window = Place(world, "clip", { 220, 300 }, { 300, 200 });
    window.AddComponent<engine::RectMask>();
    window.AddComponent<Picture>().color = Color::Rgb(0x303060);
    for (int i = 0; i < 5; ++i)
        AddPicture(world, "demo/gem", { -180.0f + static_cast<float>(i) * 90, 60 }, { 110, 110 }, &window);
    auto& fan = Place(world, "fan", { 0, -80 }, { 160, 160 }, &window);
    fan.AddComponent<Fan>();

    engine::TextStyle title;
    title.size = 56;
    title.top = Color::Rgb(0xFFF4A0);
    title.bottom = Color::Rgb(0xE08000);
    title.outline = Color::Rgb(0x401000);
    title.outlineWidth = 3;
    title.shadow = Color::Rgb(0x000000, 0.6f);
    title.shadowOffset = { 4, -4 };
    AddLabel(world, "BIG WIN 1,250,000", { 640, 470 }, { 700, 80 }, title);

    engine::TextStyle rich;
    rich.size = 30;
    rich.align = engine::TextAlign::MiddleLeft;
    AddLabel(
        world, "<sprite=0> 12.5K  <color=#40FF40>+500</color> <b>bold</b> <color=#FF6060>red</color>", { 640, 380 }, { 600, 50 }, rich);

    engine::TextStyle wrapped;
    wrapped.size = 22;
    wrapped.wrap = true;
    wrapped.align = engine::TextAlign::UpperLeft;
    wrapped.lineSpacing = 1.1f;
    wrapped.top = Color::Rgb(0xD0E0FF);
    wrapped.bottom = Color::Rgb(0x8090C0);
    AddLabel(world, "Spin the reels to collect coins. Three scatters start free games; bonus symbols open the pick game.", { 640, 270 },
        { 420, 110 }, wrapped);

    engine::TextStyle shrink;
    shrink.size = 48;
    shrink.autoShrink = true;
    shrink.outline = Color::Black();
    shrink.outlineWidth = 2;
    auto& shrunk = AddLabel(world, "This one shrinks to fit its box", { 640, 150 }, { 300, 60 }, shrink);
    Place(world, "box", { 640, 150 }, { 300, 60 }).AddComponent<Picture>().color = Color::Rgb(0xFFFFFF, 0.15f);
    (void)shrunk;

    engine::TextStyle spinning;
    spinning.size = 32;
    spinning.top = Color::Rgb(0xFF80FF);
    spinning.bottom = Color::Rgb(0x8000FF);
    spinning.outline = Color::White();
    spinning.outlineWidth = 1.5f;
    AddLabel(world, "ROTATED", { 1080, 420 }, { 200, 50 }, spinning).Owner().AddComponent<Spin>().degreesPerSecond = -30;

    engine::TextStyle small;
    small.size = 16;
    small.align = engine::TextAlign::LowerRight;
    AddLabel(world, "lower right 16 px", { 1180, 40 }, { 200, 30 }, small);
}

} // namespace

int main(int argc, char** argv)
{
    std::string screenshot;
    std::string windowShot;
    int frames = 30;
    for (int i = 1; i < argc; ++i) {
        std::string const arg = argv[i];
        if (arg == "--screenshot" && i + 1 < argc)
            screenshot = argv[++i];
        else if (arg == "--window-shot" && i + 1 < argc)
            windowShot = argv[++i];
        else if (arg == "--frames" && i + 1 < argc)
            frames = std::stoi(argv[++i]);
    }

    engine::World world;
    MakeAssets(world.Sprites());
    BuildScene(world);

    if (!screenshot.empty()) {
        auto result = backends::RenderOffscreen(world, frames, screenshot);
        if (result.IsError()) {
            std::fprintf(stderr, "%s\n", result.GetError().message.c_str());
            return 1;
        }
        return 0;
    }
    auto backend = backends::Sdl2Backend::Create();
    if (backend.IsError()) {
        std::fprintf(stderr, "%s\n", backend.GetError().message.c_str());
        return 1;
    }
    if (!windowShot.empty()) {
        backend.Value()->Attach(world);
        for (int i = 0; i < frames; ++i)
            backend.Value()->Frame(world, 1.0 / 60.0);
        // What the window itself shows (read back after the last present; good enough to
        // look at letterboxing and the GPU path), next to the screenshot.
        SDL_SetWindowSize(backend.Value()->Window(), 1000, 800);
        for (int i = 0; i < 3; ++i)
            backend.Value()->Frame(world, 1.0 / 60.0);
        SDL_Renderer* renderer = SDL_GetRenderer(backend.Value()->Window());
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        SDL_Surface* shown = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_RenderSetViewport(renderer, nullptr);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown->pixels, shown->pitch);
        IMG_SavePNG(shown, (windowShot + ".window.png").c_str());
        SDL_FreeSurface(shown);
        auto saved = backend.Value()->SaveScreenshot(windowShot);
        if (saved.IsError()) {
            std::fprintf(stderr, "%s\n", saved.GetError().message.c_str());
            return 1;
        }
        return 0;
    }
    return backend.Value()->Run(world);
}
