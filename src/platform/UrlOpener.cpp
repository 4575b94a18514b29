#include "platform/UrlOpener.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

namespace {

constexpr char const* kHandler = "xdg-open";

// Spawned handlers not yet collected; shared by every thread that opened one.
std::mutex g_childrenLock;
std::vector<pid_t> g_children;

engine::Result<void> SpawnHandler(std::vector<std::string> const& argv)
{
    ReapFinishedChildren();
    auto pid = Spawn(argv);
    if (pid.IsError())
        return pid.GetError();
    std::lock_guard lock(g_childrenLock);
    g_children.push_back(pid.Value());
    return engine::Ok();
}

struct LauncherSlot {
    UrlLauncher launcher;
};

UrlLauncher& Launcher() { return engine::RunState::Current().Get<LauncherSlot>().launcher; }

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The scheme before the first ':', or "" when the text does not start with one.
std::string SchemeOf(std::string_view url)
{
    auto const colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    for (size_t i = 0; i < colon; ++i) {
        char const c = url[i];
        bool const letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool const other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!(letter || (i > 0 && other)))
            return {};
    }
    return Lower(url.substr(0, colon));
}

} // namespace

bool IsOpenableUrl(std::string_view url)
{
    for (unsigned char const c : url)
        if (c < 0x20 || c == 0x7F)
            return false;
    std::string const scheme = SchemeOf(url);
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

engine::Result<void> OpenUrl(std::string const& url)
{
    if (!IsOpenableUrl(url)) {
        std::string const scheme = SchemeOf(url);
        LOG_WARNING("Open URL refused: only http, https and mailto links open (",
            scheme.empty() ? std::string("no scheme") : "scheme \"" + scheme + "\"", ")");
        return engine::Error::Make("refused URL");
    }
    std::vector<std::string> const argv { kHandler, url };
    auto& launcher = Launcher();
    auto result = launcher ? launcher(argv) : SpawnHandler(argv);
    if (result.IsError())
        LOG_WARNING("Open URL: ", kHandler, " could not start (", result.GetError().message, ")");
    return result;
}

void SetUrlLauncher(UrlLauncher launcher) { Launcher() = std::move(launcher); }

engine::Result<pid_t> Spawn(std::vector<std::string> const& argv)
{
    if (argv.empty() || argv.front().empty())
        return engine::Error::Make("nothing to start");
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (auto const& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int const error = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (error != 0)
        return engine::Error::Make(argv.front() + ": " + std::strerror(error));
    return pid;
}

void ReapFinishedChildren()
{
    std::lock_guard lock(g_childrenLock);
    std::erase_if(g_children, [](pid_t pid) {
        int status = 0;
        pid_t const done = waitpid(pid, &status, WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

RecordedUrls::RecordedUrls()
{
    SetUrlLauncher([this](std::vector<std::string> const& argv) {
        launches.push_back(argv);
        return answer;
    });
}

RecordedUrls::~RecordedUrls() { SetUrlLauncher(nullptr); }

std::vector<std::string> RecordedUrls::Urls() const
{
    std::vector<std::string> urls;
    for (auto const& argv : launches)
        urls.push_back(argv.size() > 1 ? argv[1] : std::string());
    return urls;
}

} // namespace platform
