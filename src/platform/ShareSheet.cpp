#include "platform/ShareSheet.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/scene/World.h"

#include <chrono>
#include <ctime>

namespace platform {

namespace {
// The backend of the running world installs it.
struct WriterSlot {
    ScreenshotWriter writer;
};

ScreenshotWriter& Writer() { return engine::RunState::Current().Get<WriterSlot>().writer; }
} // namespace

void SetScreenshotWriter(ScreenshotWriter writer) { Writer() = std::move(writer); }

engine::Result<std::filesystem::path> ShareScreenshot(engine::World& world, std::string const& subject, std::string const& text)
{
    auto const dir = (world.DataDirectory().empty() ? std::filesystem::temp_directory_path() : world.DataDirectory()) / "shares";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::time_t const now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    auto const file = dir / ("share-" + std::string(stamp) + "-" + std::to_string(world.FrameCount()) + ".png");
    if (!Writer()) {
        LOG_WARNING("Share \"", subject, "\": this build cannot take screenshots");
        return engine::Error::Make("no screenshot writer");
    }
    if (auto result = Writer()(file); result.IsError()) {
        LOG_ERROR("Share \"", subject, "\": ", result.GetError().message);
        return result.GetError();
    }
    LOG_INFO("Share \"", subject, "\" (", text, "): screenshot saved to ", file.string());
    return file;
}

} // namespace platform
