// The player record is written several times per spin, so its save must stay cheap.
// Targets: serialise a busy record in memory within 20 us, load it within 30 us; the full
// save (serialise, write, rename) is reported with and without the flush to disk. The parse of
// the stream alone shows how a load divides between the stream and the record.
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "player/CSGameSettings.h"
#include "player/GameDataSerializer.h"
#include "player/SaveFile.h"
#include "player/nrbf/NrbfGraph.h"
#include "shared/EarningType.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

CSGameData BusyRecord()
{
    CSGameData d;
    DateTime const now = DateTime::FromParts(2024, 4, 10, 12, 0, 0);
    d.installDate = d.subscribeRewardCollectedDate = d.lastOpen = now;
    d.apiToken = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.c2lnbmF0dXJlLXNpZ25hdHVyZQ";
    d.selectedTheme = "EgyptSlot";
    d.slotsOrder = "EgyptSlot,LuckyFarm,SevenSlots,Zombieland,Greece,Pirate,Rome,Space";
    for (int i = 0; i < 10; ++i) {
        std::string const key = "Timer" + std::to_string(i);
        d.timers[key] = { now, TimeSpan::FromMinutes(30 + i), key };
    }
    for (int i = 0; i < 27; ++i) {
        GameDataAnalytics stats;
        stats.name = "Machine" + std::to_string(i) + "Slot";
        stats.spinCount = 1000 + i;
        stats.winCoins = 95000.0 + i;
        stats.loseCoins = 100000.0 + i;
        stats.rtp = 95.0;
        stats.freeSpinCount = i;
        stats.bonusCoinsWin = 1234.0;
        stats.bonusCoinsWinFormated = 12.34;
        stats.rtpWithBonus = 96.2;
        d.listDataAnalytics[stats.name] = stats;
    }
    for (int i = 0; i <= 10; ++i)
        d.coinsList[std::string(EarningTypeName(static_cast<EarningType>(i)))] = 1000 * i;
    for (int i = 0; i < 20; ++i)
        d.productsPurchaseCount.push_back({ "com.slots.coins_pack_" + std::to_string(i), i + 1 });
    d.IsOfferUsed.data = { { "welcome", true }, { "sale", false } };
    std::string const quest = R"([{"Json":"{\"goal\":250.0,\"type\":0,\"progress\":17.0,\"collected\":false}","Hash":-1289374}])";
    d.dailyQuests = DailyQuestsSaveData { DateTime::FromParts(2024, 4, 10, 0, 0, 0, DateTimeKind::Utc),
        { { QuestTier::Low, quest }, { QuestTier::Midle, quest + " " }, { QuestTier::High, quest + "  " } }, QuestTier::Midle };
    return d;
}

void BM_SerializeInMemory(benchmark::State& state)
{
    CSGameData const d = BusyRecord();
    std::string buffer;
    for (auto _ : state) {
        GameDataSerializer::Serialize(d, buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["bytes"] = static_cast<double>(buffer.size());
}
BENCHMARK(BM_SerializeInMemory)->Unit(benchmark::kMicrosecond);

void BM_LoadFromMemory(benchmark::State& state)
{
    std::string const bytes = GameDataSerializer::Serialize(BusyRecord());
    for (auto _ : state) {
        auto record = GameDataSerializer::Deserialize(bytes);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMicrosecond);

// The first half of a load: the stream's records into a graph, before the record is built.
void BM_ParseStream(benchmark::State& state)
{
    std::string const bytes = GameDataSerializer::Serialize(BusyRecord());
    std::span<const uint8_t> const stream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    auto const anyClass = [](std::string_view, std::optional<std::string_view>) { return true; };
    for (auto _ : state) {
        auto graph = nrbf::Parse(stream, anyClass);
        benchmark::DoNotOptimize(graph);
    }
}
BENCHMARK(BM_ParseStream)->Unit(benchmark::kMicrosecond);

std::string BenchPath()
{
    auto const dir = std::filesystem::temp_directory_path() / ("slots-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "settings.dat").string();
}

void BM_LoadFromFile(benchmark::State& state)
{
    std::string const path = BenchPath();
    (void)SaveFile::Store(path, BusyRecord(), FlushToDisk::No);
    for (auto _ : state) {
        auto record = SaveFile::Load(path);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMicrosecond);

void BM_FullSave(benchmark::State& state)
{
    auto const flush = state.range(0) != 0 ? FlushToDisk::Yes : FlushToDisk::No;
    std::string const path = BenchPath();
    CSGameData const d = BusyRecord();
    std::string buffer;
    for (auto _ : state) {
        GameDataSerializer::Serialize(d, buffer);
        auto const written = SaveFile::WriteAtomically(path, buffer, flush);
        if (written.IsError())
            state.SkipWithError(written.GetError().message.c_str());
    }
    state.SetLabel(flush == FlushToDisk::Yes ? "with flush" : "without flush");
}
BENCHMARK(BM_FullSave)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A save through the settings service as the game makes it many times a minute, with the
// backups off, on as shipped (one every few minutes: a time check per save), and made at every
// save (a second name for the file, then the oldest trimmed), side by side. Without the flush,
// so that the file steps show.
void BM_SettingsSave(benchmark::State& state)
{
    auto const directory = std::filesystem::temp_directory_path() / ("slots-bench-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    {
        engine::WorldConfig config;
        config.dataDirectory = directory;
        engine::World world(config);
        auto& settings = world.CreateObject("GameSettings").AddComponent<CSGameSettings>();
        settings.SetFlushToDisk(FlushToDisk::No);
        settings.data = BusyRecord();
        settings.backupKeep = state.range(0) == 0 ? 0 : 3;
        settings.backupEveryMinutes = state.range(0) == 2 ? 0 : 5;
        double xp = 0;
        for (auto _ : state)
            settings.SetXp(++xp);
    }
    std::filesystem::remove_all(directory);
    state.SetLabel(state.range(0) == 0 ? "no backups" : state.range(0) == 1 ? "backups every 5 minutes" : "a backup every save");
}
BENCHMARK(BM_SettingsSave)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
