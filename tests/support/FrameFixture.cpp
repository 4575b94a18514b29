#include "support/FrameFixture.h"

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/ParticlePresets.h"
#include "engine/ui/TextPresets.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace testing_support {

namespace {
std::atomic<int> g_counter { 0 };

// The shipped label palette and particle effects, registered as the game registers them at
// start-up, for every test program that uses the fixture (and its plain tests too).
class ShippedLooks : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::filesystem::path const data = SLOTS_TEST_DATA_DIR;
        auto const palette = engine::TextPresets::LoadFile(data / "text-presets.json");
        ASSERT_TRUE(palette.IsOk()) << palette.GetError().message;
        auto const particles = engine::ParticlePresets::LoadFile(data / "particles.json");
        ASSERT_TRUE(particles.IsOk()) << particles.GetError().message;
    }
};

[[maybe_unused]] ::testing::Environment* const g_shippedLooks = ::testing::AddGlobalTestEnvironment(new ShippedLooks);
}

void FrameFixture::SetUp()
{
    auto const* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (auto& c : name)
        if (c == '/')
            c = '_';
    _dataDir = std::filesystem::temp_directory_path() /
        ("slots-test-" + std::to_string(getpid()) + "-" + std::to_string(g_counter++) + "-" + name);
    std::filesystem::remove_all(_dataDir);
    std::filesystem::create_directories(_dataDir);
    engine::Log::SetThreadSink([this](engine::LogLevel level, std::string_view text) {
        _log.push_back(std::string(engine::Log::LevelName(level)) + ": " + std::string(text));
    });
    MakeWorld(_dataDir);
}

void FrameFixture::MakeWorld(std::filesystem::path const& dataDirectory)
{
    engine::WorldConfig config;
    config.seed = seed;
    config.dataDirectory = dataDirectory;
    _world = std::make_unique<engine::World>(config);
    // The generated art, so that sprites have their real sizes (tests run without it too).
    std::filesystem::path assets = SLOTS_TEST_ASSET_DIR;
    if (char const* env = std::getenv("SLOTS_ASSET_DIR"); env && *env)
        assets = env;
    if (std::filesystem::exists(assets / "manifest.json"))
        (void)_world->Sprites().LoadManifest(assets);
    _backend = std::make_unique<backends::HeadlessBackend>(*_world);
}

void FrameFixture::RestartWorld() { RestartWorldIn(_dataDir); }

void FrameFixture::RestartWorldIn(std::filesystem::path const& dataDirectory)
{
    _backend.reset();
    _world.reset();
    MakeWorld(dataDirectory);
}

void FrameFixture::TearDown()
{
    _backend.reset();
    _world.reset();
    engine::Log::SetThreadSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(_dataDir, ec);
}

void FrameFixture::Tap(std::string const& path)
{
    engine::GameObject* object = _world->Find(path);
    ASSERT_NE(object, nullptr) << "no object at " << path;
    Tap(*object);
}

void FrameFixture::Tap(engine::GameObject& object)
{
    _world->GetInput().QueueTap(object);
    StepFrames(2);
}

bool FrameFixture::LogContains(std::string const& fragment) const
{
    for (auto const& line : _log)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

} // namespace testing_support
