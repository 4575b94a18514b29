#pragma once

#include "engine/core/Result.h"

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// Opens http, https and mailto URLs with the desktop's handler (xdg-open), the URL passed as
// one argument to a program started directly, never through a shell. Any other scheme (and a
// URL with control characters) is refused with a log line.
engine::Result<void> OpenUrl(std::string const& url);
bool IsOpenableUrl(std::string_view url);

// How OpenUrl starts the handler: given the whole argv ({"xdg-open", url}). The default one
// spawns it; tests install a recorder. One per thread, like the worlds.
using UrlLauncher = std::function<engine::Result<void>(std::vector<std::string> const& argv)>;
void SetUrlLauncher(UrlLauncher launcher); // nullptr: the spawning one again

// Starts argv[0] (looked up on PATH) with exactly these arguments and returns its process
// id; the caller waits for it or leaves it to ReapFinishedChildren.
engine::Result<pid_t> Spawn(std::vector<std::string> const& argv);
// Collects the handlers that have exited, so none lingers as a zombie.
void ReapFinishedChildren();

// The test stand-in: while it lives, OpenUrl records each argv here instead of starting
// anything, and answers with `answer`.
class RecordedUrls {
public:
    RecordedUrls();
    ~RecordedUrls();
    RecordedUrls(RecordedUrls const&) = delete;
    RecordedUrls& operator=(RecordedUrls const&) = delete;

    std::vector<std::vector<std::string>> launches;
    engine::Result<void> answer;

    // The URL argument of each launch.
    std::vector<std::string> Urls() const;
};

} // namespace platform
