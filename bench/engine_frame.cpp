// One engine frame (World::Step and Render into a draw list) of a busy screen on the headless
// backend: 2,000 objects under nested parents (mostly images, some labels) and 500 running
// tweens. The frame budget for this is 0.3 ms on one core.
#include "backends/headless/HeadlessBackend.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

// A lobby-like screen, the tree five deep: 40 panels × (a sliced frame, 5 rows × (a row, a
// label, 4 cells × (a cell background, an icon))) = 2,041 objects, 1,640 images, 200 labels.
struct BusyScreen {
    World world;
    backends::HeadlessBackend backend { world };
    std::vector<GameObject*> animated;
    size_t objects = 0;

    BusyScreen()
    {
        Sprite panel { "panel", "", { 64, 64 }, { 12, 12, 12, 12 }, false };
        world.Sprites().Add(panel);
        for (int i = 0; i < 8; ++i)
            world.Sprites().Add(Sprite { "icon_" + std::to_string(i), "", { 48, 48 }, {}, false });

        auto& canvas = Make("Canvas", nullptr);
        canvas.Rect().Stretch();
        for (int p = 0; p < 40; ++p) {
            auto& frame = Make("Panel" + std::to_string(p), &canvas);
            frame.Rect().Set({ static_cast<float>(p % 8) * 150 - 525, static_cast<float>(p / 8) * 130 - 260 }, { 140, 120 });
            auto& image = frame.AddComponent<Image>();
            image.SetSprite("panel");
            image.type = ImageType::Sliced;
            if (p % 5 == 0)
                frame.AddComponent<CanvasGroup>().alpha = 0.9f;
            if (p % 10 == 0)
                frame.AddComponent<RectMask>();
            for (int r = 0; r < 5; ++r) {
                auto& row = Make("Row", &frame);
                row.Rect().anchorMin = { 0, static_cast<float>(r) / 5 };
                row.Rect().anchorMax = { 1, static_cast<float>(r + 1) / 5 };
                row.Rect().sizeDelta = { 0, 0 };
                auto& label = Make("Label", &row);
                label.Rect().Stretch();
                auto& text = label.AddComponent<Text>();
                text.SetText(r % 2 ? "1,250,000 <sprite=0>" : "WIN");
                text.SetGradientPreset("Gold");
                for (int c = 0; c < 4; ++c) {
                    auto& cell = Make("Cell", &row);
                    cell.Rect().anchorMin = { static_cast<float>(c) / 4, 0 };
                    cell.Rect().anchorMax = { static_cast<float>(c + 1) / 4, 1 };
                    cell.Rect().sizeDelta = { -2, -2 };
                    cell.AddComponent<Image>().color = Color::Rgb(0x202040, 0.6f);
                    auto& icon = Make("Icon", &cell);
                    icon.Rect().Set({ 0, 0 }, { 12, 12 });
                    icon.AddComponent<Image>().SetSprite("icon_" + std::to_string(c + r % 4));
                    if (animated.size() < 500 && (p + r + c) % 8 < 5)
                        animated.push_back(&icon);
                }
            }
        }
        auto& tweens = world.Tweens();
        for (size_t i = 0; i < animated.size(); ++i) {
            GameObject& target = *animated[i];
            float const duration = 0.5f + static_cast<float>(i % 7) * 0.1f;
            switch (i % 4) {
            case 0: tweens.Scale(target, 1.2f, duration).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine); break;
            case 1: tweens.Rotate(target, 30, duration).SetLoops(-1, LoopType::Yoyo); break;
            case 2: tweens.MoveY(target, 6, duration).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutCubic); break;
            case 3: tweens.Fade(*target.GetComponent<Image>(), 0.4f, duration).SetLoops(-1, LoopType::Yoyo); break;
            }
        }
        backend.Frames(3); // starts, first captures, buffers at their working size
    }

    GameObject& Make(std::string name, GameObject* parent)
    {
        ++objects;
        return world.CreateObject(std::move(name), parent);
    }
};

void BM_EngineFrame(benchmark::State& state)
{
    BusyScreen screen;
    for (auto _ : state) {
        screen.backend.Frame();
        benchmark::DoNotOptimize(screen.backend.LastDrawList().commands.data());
    }
    state.counters["objects"] = static_cast<double>(screen.objects);
    state.counters["tweens"] = static_cast<double>(screen.world.Tweens().ActiveCount());
    state.counters["commands"] = static_cast<double>(screen.backend.LastDrawList().commands.size());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// The two halves of the frame, to see where the time goes.
void BM_StepOnly(benchmark::State& state)
{
    BusyScreen screen;
    for (auto _ : state)
        screen.world.Step(1.0 / 60.0);
}
BENCHMARK(BM_StepOnly)->Unit(benchmark::kMicrosecond);

void BM_RenderOnly(benchmark::State& state)
{
    BusyScreen screen;
    DrawList list;
    for (auto _ : state) {
        screen.world.Render(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
}
BENCHMARK(BM_RenderOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
