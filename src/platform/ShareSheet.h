#pragma once

#include "engine/core/Result.h"
#include "engine/scene/Forward.h"

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// Writes the current frame as a PNG; the app installs the backend's way of doing it.
using ScreenshotWriter = std::function<engine::Result<void>(std::filesystem::path const&)>;
void SetScreenshotWriter(ScreenshotWriter writer);

// The share sheet stand-in: a desktop has no share sheet, so the screenshot is saved as a PNG
// in the data directory ("shares/") and the log says where. Returns the file written.
engine::Result<std::filesystem::path> ShareScreenshot(engine::World& world, std::string const& subject, std::string const& text);

} // namespace platform
