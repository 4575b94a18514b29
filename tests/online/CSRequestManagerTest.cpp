// The game-server client: the token rules, the answers it trusts, and every way a server can
// fail, against a scripted peer and against the real server process.

#include "OnlineFixture.h"

#include "player/GameDataAnalytics.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace onlinetest;
using Json = nlohmann::json;

namespace {

class CSRequestManagerTest : public OnlineFixture { };

GameDataAnalytics Table(std::string name, int spins, double bets, double wins)
{
    GameDataAnalytics data;
    data.name = std::move(name);
    data.spinCount = spins;
    data.loseCoins = bets;
    data.winCoins = wins;
    data.rtp = 100 * wins / bets;
    return data;
}

} // namespace

TEST_F(CSRequestManagerTest, TheTokenHeaderGoesOnlyWithANonEmptyToken)
{
    ScriptedPeer peer;
    MakeServices(peer.Url());
    struct Case {
        std::optional<std::string> token;
        bool header;
    };
    for (auto const& c : { Case { std::nullopt, false }, Case { "", false }, Case { "t0k3n", true } }) {
        _settings->SetApiToken(c.token);
        size_t const before = peer.Requests().size();
        _requests->SendTableData(Table("Egypt", 1, 10, 0));
        ASSERT_TRUE(Idle());
        auto const requests = peer.Requests();
        ASSERT_EQ(requests.size(), before + 1);
        auto const& sent = requests.back();
        EXPECT_EQ(sent.path, "/api_v1/sendTable");
        EXPECT_EQ(sent.headers.count("UserToken") == 1, c.header) << c.token.value_or("(none)");
        if (c.header) {
            EXPECT_EQ(sent.headers.find("UserToken")->second, *c.token);
        }
        EXPECT_EQ(sent.headers.find("Content-Type")->second, "application/json");
    }
}

TEST_F(CSRequestManagerTest, OnlyAnAnswerWithoutAnErrorAndWithATokenReplacesTheToken)
{
    ScriptedPeer peer;
    MakeServices(peer.Url());
    _settings->SetApiToken("old");
    struct Case {
        int status;
        char const* body;
        char const* tokenAfter;
    };
    Case const cases[] = {
        { 200, R"({"status":"error","errorMessage":"no such player","token":"new"})", "old" },
        { 500, R"({"status":"ok","errorMessage":null,"token":"new"})", "old" },
        { 200, R"({"status":"ok","errorMessage":null,"token":""})", "old" },
        { 200, "not json at all", "old" },
        { 200, R"({"status":"ok","errorMessage":null,"token":"new"})", "new" },
    };
    for (auto const& c : cases) {
        peer.Answer(c.status, c.body);
        int calls = 0;
        _requests->SendUserInfo(GuestLogin(), [&](std::optional<std::string> const&) { ++calls; });
        ASSERT_TRUE(Idle());
        EXPECT_EQ(calls, 1) << c.body;
        EXPECT_EQ(_settings->data.apiToken.value_or("(none)"), c.tokenAfter) << c.status << " " << c.body;
    }
}

TEST_F(CSRequestManagerTest, AGuestLoginSendsGuestWithoutNameOrFacebookIdAndWithTheDevice)
{
    ScriptedPeer peer;
    MakeServices(peer.Url());
    protocol::CSLoginData guest;
    guest.type = "guest";
    _requests->SendUserInfo(guest);
    ASSERT_TRUE(Idle());
    auto const requests = peer.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api_v1/loginUser");
    auto const body = Json::parse(requests[0].body);
    EXPECT_EQ(body["type"], "guest");
    EXPECT_EQ(body["name"], "");
    EXPECT_EQ(body["idFacebook"], "");
    EXPECT_EQ(body["idDevice"].get<std::string>().size(), 32u);
    EXPECT_FALSE(body["device"].get<std::string>().empty());
    EXPECT_EQ(body["fingerPrint"], "");
    // The device's id is the installation's: the same on the next start.
    std::string const id = body["idDevice"];
    RestartWorld();
    MakeServices(peer.Url());
    _requests->SendUserInfo(guest);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Json::parse(peer.Requests().back().body)["idDevice"], id);
}

TEST_F(CSRequestManagerTest, EveryServerFailureEndsInOneEmptyResultWithALogLineAndChangesNothing)
{
    // A peer that reads the request, starts an answer and cuts the connection.
    int const cutter = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(cutter, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(cutter, 8), 0);
    getsockname(cutter, reinterpret_cast<sockaddr*>(&address), &size);
    std::string const cutUrl = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    std::thread cutting([cutter] {
        int const client = accept(cutter, nullptr, nullptr);
        if (client < 0)
            return;
        char buffer[4096];
        (void)read(client, buffer, sizeof buffer);
        char const partial[] = "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{\"status\":";
        (void)write(client, partial, sizeof partial - 1);
        close(client);
    });
    // A peer that accepts and never answers.
    int const silent = socket(AF_INET, SOCK_STREAM, 0);
    address.sin_port = 0;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent, 8), 0);
    getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size);
    std::string const silentUrl = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    ScriptedPeer failing;
    failing.Answer(500, R"({"status":"error","errorMessage":"database down"})");
    ScriptedPeer garbage;
    garbage.Answer(200, "\x01\x02 definitely not JSON");

    struct Case {
        char const* what;
        std::string url;
        char const* logged;
    };
    std::vector<Case> const cases {
        { "down", "http://127.0.0.1:" + std::to_string(servertest::FreeLoopbackPort()), "Couldn't connect" },
        { "slow", silentUrl, "Timeout" },
        { "500", failing.Url(), "answered 500" },
        { "garbage", garbage.Url(), "" },
        { "cut connection", cutUrl, "error: " },
    };
    MakeServices("");
    _settings->SetApiToken("kept");
    double const coins = _settings->coins();
    for (auto const& c : cases) {
        _requests->settings.serverUrl = c.url;
        _requests->settings.requestTimeout = 1;
        ClearLog();
        int calls = 0;
        std::optional<std::string> result = "unset";
        _requests->GetDataViaPost("getTable", R"({"nameTable":"Egypt"})", [&](std::optional<std::string> const& text) {
            ++calls;
            result = text;
        });
        bool tableCalled = false;
        _requests->GetTableData([&](GameDataAnalytics const&) { tableCalled = true; }, "Egypt");
        ASSERT_TRUE(Idle()) << c.what;
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_FALSE(tableCalled) << c.what << ": nothing received is nothing to hand on";
        if (std::string(c.what) != "garbage") {
            EXPECT_FALSE(result.has_value()) << c.what;
        }
        if (*c.logged) {
            EXPECT_TRUE(LogContains(c.logged)) << c.what;
        }
        EXPECT_EQ(_settings->data.apiToken, "kept") << c.what;
        EXPECT_EQ(_settings->coins(), coins) << c.what;
    }
    cutting.join();
    close(cutter);
    close(silent);
}

TEST_F(CSRequestManagerTest, AgainstTheRealServerTheGuestGetsATokenAndItsTablesComeBack)
{
    servertest::TempDir dir;
    servertest::ServerProcess server("sqlite:" + (dir.Path() / "db").string());
    ASSERT_GT(server.Port(), 0) << server.Log();
    MakeServices("http://127.0.0.1:" + std::to_string(server.Port()));
    _requests->SendUserInfo(GuestLogin());
    ASSERT_TRUE(Idle());
    ASSERT_EQ(_settings->data.apiToken.value_or("").size(), 64u) << server.Log();

    _requests->SendTableData(Table("Space", 300, 30000, 28500));
    ASSERT_TRUE(Idle());
    std::optional<GameDataAnalytics> back;
    _requests->GetTableData([&](GameDataAnalytics const& data) { back = data; }, "Space");
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->spinCount, 300);
    EXPECT_DOUBLE_EQ(back->rtp, 95.0);

    // The whole record goes up and comes back as the same record.
    _settings->SetCoins(123456);
    _requests->SendGameSettings(_settings->data);
    ASSERT_TRUE(Idle());
    std::optional<CSGameData> record;
    _requests->GetGameSettings([&](CSGameData const& data) { record = data; });
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(record) << ::testing::PrintToString(LogLines());
    EXPECT_EQ(record->coins_double, 123456);
    EXPECT_EQ(record->apiToken, _settings->data.apiToken);
}
