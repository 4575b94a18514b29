// The statistics page as a browser shows it: headless Chromium loads it from the running server,
// runs its script and the chart, and the test reads the page it rendered.

#include "ServerProcess.h"

#include "protocol/Protocol.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

using namespace servertest;

namespace {

// SLOTS_CHROMIUM, when set and not empty, wins over PATH and is returned without an access check,
// so a wrong path shows up only when the browser is launched. Otherwise the first executable match
// is returned, and an empty string means none was found.
std::string FindChromium()
{
    if (char const* setting = std::getenv("SLOTS_CHROMIUM"); setting && *setting)
        return setting;
    std::string const path = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // The names are tried inside each folder, so an earlier PATH folder wins even when it
        // holds only the last of the three names.
        for (char const* name : { "chromium", "chromium-browser", "google-chrome" }) {
            auto const candidate = std::filesystem::path(dir) / name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
        }
    }
    return "";
}

std::string Read(std::filesystem::path const& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(StatsPage, ShowsEachMachinesMeasuredAndTheoreticalReturnWithAChart)
{
    std::string const chromium = FindChromium();
    ASSERT_FALSE(chromium.empty()) << "Chromium is not on PATH (tools/setup-deps installs it; SLOTS_CHROMIUM names another)";

    TempDir dir;
    // Declared after dir, so it is destroyed first: the server is gone before the folder holding
    // its database file is.
    ServerProcess server("sqlite:" + (dir.Path() / "server.db").string());
    ASSERT_GT(server.Port(), 0) << server.Log();
    httplib::Client client("127.0.0.1", server.Port());
    protocol::CSLoginData login;
    login.type = "guest";
    // The guest login supplies the token that sendTable takes in its UserToken header; a reply
    // without one leaves it empty instead of throwing.
    auto const token = nlohmann::json::parse(client.Post("/api_v1/loginUser", protocol::ToJson(login).dump(), "application/json")->body)
                           .value("token", "");
    // 91,250 coins won over 100,000 staked give the 91.25 % looked for in the Pirate row below.
    // The report must be accepted before the browser starts, because the page is loaded just once.
    protocol::TableData table;
    table.nameTable = "Pirate";
    table.spinCount = 1000;
    table.loseCoins = 100000;
    table.winCoins = 91250;
    ASSERT_EQ(
        client.Post("/api_v1/sendTable", httplib::Headers { { "UserToken", token } }, protocol::ToJson(table).dump(), "application/json")
            ->status,
        200);

    // The virtual time budget lets the page's timers run through up to 5,000 ms of fast-forwarded
    // time before the page is dumped. Logging to standard error is what brings script errors into
    // chromium.log, and the profile inside dir keeps one run's browser state from reaching the
    // next.
    std::vector<std::string> argv { chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync", "--enable-logging=stderr", "--v=0",
        "--user-data-dir=" + (dir.Path() / "profile").string(), "--virtual-time-budget=5000" };
    // Chromium will not start as root with its sandbox; players are never root.
    if (geteuid() == 0)
        argv.push_back("--no-sandbox");
    // Prints the document as it stands after its scripts ran, not the HTML the server sent.
    argv.push_back("--dump-dom");
    argv.push_back("http://127.0.0.1:" + std::to_string(server.Port()) + "/stats/");
    auto const out = dir.Path() / "dom.html";
    // The page and the log go to separate files, so log lines cannot land in the middle of the
    // HTML that the patterns search.
    ASSERT_EQ(servertest::Run(argv, dir.Path() / "chromium.log", out), 0) << Read(dir.Path() / "chromium.log");
    std::string const dom = Read(out);
    std::string const log = Read(dir.Path() / "chromium.log");

    // The Pirate row: 1,000 spins, 91.25 % measured against its theoretical figure.
    std::smatch row;
    // The dot does not match a line break, so the row has to be written on one line; the lazy
    // group ends at the first closing tag. The match points into dom, which must therefore stay
    // alive and unchanged while row is used.
    ASSERT_TRUE(std::regex_search(dom, row, std::regex(R"(<tr data-machine="Pirate">(.*?)</tr>)"))) << dom;
    EXPECT_NE(row[1].str().find("1,000"), std::string::npos) << row[1];
    EXPECT_NE(row[1].str().find("91.25 %"), std::string::npos) << row[1];
    EXPECT_NE(row[1].str().find("92.84 %"), std::string::npos) << row[1];
    EXPECT_TRUE(std::regex_search(dom, std::regex(R"(<tr data-machine="Egypt">)"))) << "machines nobody played are listed too";
    // The chart drew itself for every machine, and nothing went wrong on the way.
    EXPECT_TRUE(std::regex_search(dom, std::regex(R"(<canvas[^>]*data-rendered="7")"))) << dom;
    // Matches only an empty element, so a single character reported there fails the test.
    EXPECT_TRUE(std::regex_search(dom, std::regex(R"(<div id="errors"></div>)"))) << dom;
    EXPECT_EQ(log.find("Uncaught"), std::string::npos) << log;
}
