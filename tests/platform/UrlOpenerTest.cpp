/*
 * Checks which URLs reach the desktop handler and in what form. The first fixture gathers this
 * thread's log lines, and its tests keep a RecordedUrls alive while they call OpenUrl, so a launch
 * is recorded as an argument list and its outcome can be replaced by an error. The derived fixture
 * uses no recorder: it puts its own xdg-open script first on PATH, so a real child process runs
 * and writes its arguments to a file. A test has to wait for that child before it reads the file.
 */
#include "platform/UrlOpener.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink holds `this`, so TearDown has to unset it: a later log line on this thread
        // would otherwise write into a destroyed vector.
        engine::Log::SetThreadSink([this](engine::LogLevel level, std::string_view text) {
            log.push_back(std::string(engine::Log::LevelName(level)) + ": " + std::string(text));
        });
    }
    void TearDown() override { engine::Log::SetThreadSink(nullptr); }

    bool Logged(std::string const& fragment) const
    {
        for (auto const& line : log)
            if (line.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> log;
};

TEST_F(UrlOpenerTest, OnlyHttpHttpsAndMailtoOpen)
{
    struct Case {
        char const* url;
        bool opens;
    };
    Case const cases[] = {
        { "https://example.com/store", true },
        { "http://example.com", true },
        { "HTTPS://EXAMPLE.COM", true },
        { "mailto:help@example.com?subject=Hi&body=", true },
        { "market://details?id=com.example.slots", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "ftp://example.com", false },
        { "example.com", false },
        { "", false },
        { ":https://x", false },
        { "-https://x", false },
        { "https://example.com/\nrm -rf ~", false },
        { "https://example.com/\x7F", false },
    };
    for (auto const& c : cases) {
        // A new recorder and an emptied log for each row, so the launch count and the refusal line
        // belong to this URL alone.
        platform::RecordedUrls recorded;
        log.clear();
        auto result = platform::OpenUrl(c.url);
        EXPECT_EQ(result.IsOk(), c.opens) << c.url;
        EXPECT_EQ(recorded.launches.size(), c.opens ? 1u : 0u) << c.url;
        EXPECT_EQ(Logged("Open URL refused"), !c.opens) << c.url;
    }
}

TEST_F(UrlOpenerTest, TheURLIsOneArgumentOfTheHandlerWhateverItHolds)
{
    platform::RecordedUrls recorded;
    std::string const url = "https://example.com/?q=1;rm -rf ~ && echo $(id) `id` | cat > /tmp/x";
    ASSERT_TRUE(platform::OpenUrl(url).IsOk());
    ASSERT_EQ(recorded.launches.size(), 1u);
    // The whole list is compared, so a URL split at a space or an added shell word would fail
    // here.
    EXPECT_EQ(recorded.launches[0], (std::vector<std::string> { "xdg-open", url }));
    EXPECT_EQ(recorded.Urls(), std::vector<std::string> { url });
}

TEST_F(UrlOpenerTest, AHandlerThatCannotStartIsLogged)
{
    platform::RecordedUrls recorded;
    // The URL itself is allowed, so the error can only come from the launch and not from the
    // scheme check.
    recorded.answer = engine::Error::Make("xdg-open: No such file or directory");
    EXPECT_TRUE(platform::OpenUrl("https://example.com").IsError());
    EXPECT_TRUE(Logged("could not start"));
}

// The real launcher against a stand-in handler on PATH that writes each argument it gets on a
// line of its own: a shell between the game and the handler would split the URL or run the
// commands inside it.
class SpawnTest : public UrlOpenerTest {
protected:
    void SetUp() override
    {
        UrlOpenerTest::SetUp();
        // The process id keeps test runs at the same time apart; remove_all clears what an earlier
        // process with the same id may have left.
        dir = fs::temp_directory_path() / ("slots-url-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        std::ofstream script(dir / "bin" / "xdg-open");
        // The quoted "$@" keeps an argument with spaces on one line, so the number of lines is the
        // number of arguments.
        script << "#!/bin/sh\nfor arg in \"$@\"; do printf '%s\\n' \"$arg\"; done > \"$SLOTS_TEST_ARGS\"\n";
        // Closing flushes the script and ends the write access; Linux refuses to execute a file
        // that is still open for writing.
        script.close();
        fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
        char const* path = std::getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", ((dir / "bin").string() + ":" + oldPath).c_str(), 1);
        setenv("SLOTS_TEST_ARGS", (dir / "args.txt").string().c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", oldPath.c_str(), 1);
        unsetenv("SLOTS_TEST_ARGS");
        fs::remove_all(dir);
        UrlOpenerTest::TearDown();
    }

    std::vector<std::string> Arguments() const
    {
        // A file that was not written gives an empty list, which then fails the comparison in the
        // test.
        std::vector<std::string> lines;
        std::ifstream in(dir / "args.txt");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    fs::path dir;
    std::string oldPath;
};

TEST_F(SpawnTest, TheHandlerGetsTheURLAsItsOnlyArgumentAndNoShellRunsIt)
{
    std::string const sentinel = (dir / "pwned").string();
    // Four ways to make a shell run a command: a semicolon, &&, $( ) and backticks. Each would
    // create the sentinel file, and the space in "a b" would split an unquoted argument.
    std::string const url =
        "https://example.com/?q=a b;touch " + sentinel + " && touch " + sentinel + " $(touch " + sentinel + ") `touch " + sentinel + "`";
    ASSERT_TRUE(platform::OpenUrl(url).IsOk());
    int status = 0;
    // OpenUrl's result is not used for a process id, so this waits for any child. Only after its
    // exit is the argument file complete.
    ASSERT_GT(waitpid(-1, &status, 0), 0) << "the handler was started";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Arguments(), std::vector<std::string> { url });
    EXPECT_FALSE(fs::exists(sentinel)) << "no shell ran the URL";
    platform::ReapFinishedChildren(); // the child it remembered is gone: nothing to wait for
}

TEST_F(SpawnTest, AMissingProgramIsAnError)
{
    auto pid = platform::Spawn({ "slots-no-such-program" });
    ASSERT_TRUE(pid.IsError());
    EXPECT_NE(pid.GetError().message.find("slots-no-such-program"), std::string::npos);
    EXPECT_TRUE(platform::Spawn({}).IsError());
}

} // namespace
