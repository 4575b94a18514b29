// The reference server, run as its own process on a loopback port, on SQLite and on a throwaway
// PostgreSQL cluster: the same calls, the same answers.

#include "ServerProcess.h"

#include "protocol/Protocol.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <thread>

using namespace servertest;
using Json = nlohmann::json;

namespace {

// The name selects the storage in Start and also becomes the suffix of the test's name. Start
// compares it with "postgres" and treats anything else as SQLite.
struct Backend {
    char const* name;
};

// Gives each test a server process of its own with fresh storage. A test calls Start first, as
// Post and Login need the client it creates, and then talks to the server over HTTP only.
class GameServerTest : public ::testing::TestWithParam<Backend> {
protected:
    // Returns void because the ASSERT macros leave the function with a plain return. That return
    // does not stop the test that called Start, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    void Start(std::vector<std::string> const& options = {})
    {
        std::string database;
        if (std::string(GetParam().name) == "postgres") {
            _postgres = std::make_unique<PostgresCluster>();
            ASSERT_FALSE(_postgres->Uri().empty()) << _postgres->Error();
            database = _postgres->Uri();
        } else {
            database = "sqlite:" + (_dir.Path() / "server.db").string();
        }
        // The database must exist before the server is launched, and the port is known only once
        // the server is up, so the client comes last.
        _server = std::make_unique<ServerProcess>(database, options);
        // A server that did not come up shows here as a missing port, and its log becomes the
        // failure message.
        ASSERT_GT(_server->Port(), 0) << _server->Log();
        _client = std::make_unique<httplib::Client>("127.0.0.1", _server->Port());
        _client->set_read_timeout(10, 0);
    }

    httplib::Result Post(std::string const& endpoint, std::string const& body, std::string const& token = "")
    {
        httplib::Headers headers;
        // An empty token means no UserToken header at all, which is how the tests play a caller
        // who has not logged in.
        if (!token.empty())
            headers.emplace("UserToken", token);
        return _client->Post(("/api_v1/" + endpoint).c_str(), headers, body, "application/json");
    }

    // Logs in as a guest and returns the new token, or an empty string when no response came. It
    // uses EXPECT because ASSERT cannot be used in a function that returns a value; a test that
    // depends on the token checks it itself.
    std::string Login(std::string const& token = "")
    {
        protocol::CSLoginData login;
        login.type = "guest";
        login.idDevice = "device-1";
        auto const res = Post("loginUser", protocol::ToJson(login).dump(), token);
        EXPECT_TRUE(res && res->status == 200);
        if (!res)
            return "";
        auto const answer = Json::parse(res->body);
        EXPECT_TRUE(answer["errorMessage"].is_null());
        return answer.value("token", "");
    }

    // Never throws on a bad body: parsing with exceptions off gives a discarded value, and a call
    // without a response gives a null one.
    static Json Body(httplib::Result const& res) { return res ? Json::parse(res->body, nullptr, false) : Json(); }

    // Members are destroyed in reverse order, and the tests rely on it: the client goes first,
    // then the server process, then the database cluster it was using, and last the directory that
    // holds the SQLite file.
    TempDir _dir;
    std::unique_ptr<PostgresCluster> _postgres;
    std::unique_ptr<ServerProcess> _server;
    std::unique_ptr<httplib::Client> _client;
};

protocol::TableData Table(std::string name, int spins, double bets, double wins)
{
    protocol::TableData table;
    table.nameTable = std::move(name);
    table.spinCount = spins;
    table.loseCoins = bets;
    table.winCoins = wins;
    // The return in percent, so bets of 10000 and wins of 9500 give 95. Without bets it is 0,
    // which avoids a division by zero.
    table.rtp = bets > 0 ? 100 * wins / bets : 0;
    return table;
}

} // namespace

TEST_P(GameServerTest, ALoginGivesATokenThatEveryPlayerCallNeeds)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    std::string const token = Login();
    ASSERT_EQ(token.size(), 64u);

    std::string const table = protocol::ToJson(Table("Egypt", 100, 10000, 9500)).dump();
    auto const none = Post("sendTable", table);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 401);
    EXPECT_FALSE(Body(none)["errorMessage"].get<std::string>().empty());
    // Has the same length as a real token, so it has to be refused for being unknown and not for
    // its shape.
    auto const forged = Post("sendTable", table, std::string(64, 'a'));
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 401);

    auto const sent = Post("sendTable", table, token);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200);
    auto const got = Post("getTable", R"({"nameTable":"Egypt"})", token);
    ASSERT_TRUE(got);
    auto const data = Body(got)["data"];
    EXPECT_EQ(data["spinCount"], 100);
    EXPECT_DOUBLE_EQ(data["rtp"].get<double>(), 95.0);

    // The token is a secret: it never reaches the server's log.
    EXPECT_EQ(_server->Log().find(token), std::string::npos);
}

TEST_P(GameServerTest, ALoginWithAValidTokenKeepsThePlayerAndWithoutOneMakesANewPlayer)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    std::string const first = Login();
    ASSERT_TRUE(Post("sendTable", protocol::ToJson(Table("Space", 7, 700, 100)).dump(), first));

    // Logging in with a token issues a second one for the same player. The spin count of 7, stored
    // under the first token, must be visible through both.
    std::string const again = Login(first);
    ASSERT_FALSE(again.empty());
    EXPECT_NE(again, first);
    EXPECT_EQ(Body(Post("getTable", R"({"nameTable":"Space"})", again))["data"]["spinCount"], 7);
    EXPECT_EQ(Body(Post("getTable", R"({"nameTable":"Space"})", first))["data"]["spinCount"], 7) << "the old token still works";

    // Login sends the same device id every time, so this also shows that the device alone does not
    // lead back to an existing player.
    std::string const stranger = Login();
    EXPECT_TRUE(Body(Post("getTable", R"({"nameTable":"Space"})", stranger))["data"].is_null());
}

TEST_P(GameServerTest, BadRequestsGetClearAnswersAndChangeNothing)
{
    // The small body limit lets the oversized case stay small: its body is 8008 bytes, well past
    // 4096.
    ASSERT_NO_FATAL_FAILURE(Start({ "--max-body", "4096" }));
    std::string const token = Login();
    struct Case {
        char const* what;
        std::string endpoint;
        std::string body;
        int status;
    };
    // Every case is sent with a valid token, so the status reflects the content of the request and
    // not a missing login.
    std::vector<Case> const cases {
        { "not JSON", "sendTable", "{nameTable: Egypt", 400 },
        { "a member of the wrong type", "sendTable", R"({"nameTable":"Egypt","spinCount":"many"})", 400 },
        { "a count past 32 bits", "sendTable", R"({"nameTable":"Egypt","spinCount":1e12})", 400 },
        { "no table name", "sendTable", R"({"spinCount":3})", 400 },
        { "an unknown login type", "loginUser", R"({"type":"admin"})", 400 },
        { "nesting too deep", "sendSettings", std::string(200, '[') + std::string(200, ']'), 400 },
        { "a body past the size limit", "sendSettings", "{\"x\":\"" + std::string(8000, 'x') + "\"}", 413 },
        { "an event without an id", "analytics", R"({"events":[{"name":"spin"}]})", 400 },
    };
    for (auto const& c : cases) {
        auto const res = Post(c.endpoint, c.body, token);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
        // Only the 400 answers are held to the JSON error form; for the 413 the status alone is
        // checked.
        if (c.status == 400) {
            EXPECT_EQ(Body(res)["status"], "error") << c.what;
        }
    }
    // Three of the refused uploads mention Egypt. No data under that name means none of them was
    // stored, not even in part.
    EXPECT_TRUE(Body(Post("getTable", R"({"nameTable":"Egypt"})", token))["data"].is_null());
}

TEST_P(GameServerTest, TextThatLooksLikeSqlIsStoredAsText)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    std::string const token = Login();
    // The quote and bracket would end a string literal if the name were pasted into a statement.
    // Reading the table back by the same name shows that it went in and came out unchanged.
    std::string const name = "x'); DROP TABLE users; --";
    ASSERT_EQ(Post("sendTable", protocol::ToJson(Table(name, 1, 10, 0)).dump(), token)->status, 200);
    auto const got = Body(Post("getTable", Json { { "nameTable", name } }.dump(), token));
    EXPECT_EQ(got["data"]["nameTable"], name);
    // A fresh login needs a new user to be recorded, so a full-length token shows that the users
    // table still works.
    EXPECT_EQ(Login().size(), 64u) << "the users table is still there";
}

TEST_P(GameServerTest, AnEventBatchSentTwiceIsStoredOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    std::string const token = Login();
    protocol::AnalyticsBatch batch;
    batch.events.push_back({ "e-1", "firebase", "level_up", Json { { "level", 2 } }, 1.0 });
    batch.events.push_back({ "e-2", "firebase", "current_coins", Json { { "coins", "100K" } }, 2.0 });
    auto const first = Body(Post("analytics", protocol::ToJson(batch).dump(), token));
    EXPECT_EQ(first["stored"], 2);
    // The retry carries the two old events and one new one. All three are accepted, but only e-3
    // is stored, since the event id decides whether an event is already known. A client can
    // therefore resend a batch after a lost answer without counting anything twice.
    batch.events.push_back({ "e-3", "devtodev", "spin_count", Json::object(), 3.0 });
    auto const retry = Body(Post("analytics", protocol::ToJson(batch).dump(), token));
    EXPECT_EQ(retry["accepted"], 3);
    EXPECT_EQ(retry["stored"], 1);
}

TEST_P(GameServerTest, TheRemoteConfigurationIsPublicAndOnlyTheAdminKeyChangesIt)
{
    std::string const key = "k3y-for-this-test-only";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the server starts. The file ends in a newline while the header sent later does not,
    // and the two must still match.
    std::ofstream(_dir.Path() / "admin-key") << key << "\n";
    ASSERT_NO_FATAL_FAILURE(Start({ "--admin-key-file", (_dir.Path() / "admin-key").string() }));
    // Asks the server again on every call, so each check sees the current value and not an earlier
    // copy.
    auto const config = [&] { return Body(_client->Get("/api_v1/remoteConfig"))["values"]; };
    EXPECT_EQ(config()["quest_mode"], "true");
    EXPECT_EQ(config()["welcome_wild"], "true");

    std::string const change = R"({"key":"quest_mode","value":"false"})";
    auto const set = [&](std::string const& admin) {
        return _client->Post("/api_v1/admin/config", httplib::Headers { { "AdminKey", admin } }, change, "application/json");
    };
    // Both a wrong key and an empty one are refused, and the value is read again afterwards to
    // show that neither attempt changed it.
    EXPECT_EQ(set("wrong")->status, 403);
    EXPECT_EQ(set("")->status, 403);
    EXPECT_EQ(config()["quest_mode"], "true");
    EXPECT_EQ(set(key)->status, 200);
    EXPECT_EQ(config()["quest_mode"], "false");
    EXPECT_EQ(_server->Log().find(key), std::string::npos);
}

TEST_P(GameServerTest, ACallerPastItsRateIsToldToSlowDown)
{
    // Five calls in quick succession against a burst of 3: the first three pass and the other two
    // get 429. The test makes no other call beforehand, so the whole burst is left for these five.
    ASSERT_NO_FATAL_FAILURE(Start({ "--rate", "1", "--burst", "3" }));
    std::vector<int> statuses;
    for (int i = 0; i < 5; ++i) {
        auto const res = _client->Get("/api_v1/remoteConfig");
        // A call that got no response is recorded as -1, which keeps the list at five entries and
        // makes the comparison fail visibly.
        statuses.push_back(res ? res->status : -1);
    }
    EXPECT_EQ(statuses, (std::vector<int> { 200, 200, 200, 429, 429 }));
}

TEST_P(GameServerTest, TheStatisticsAddUpEveryPlayersTables)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    std::string const a = Login();
    std::string const b = Login();
    ASSERT_EQ(Post("sendTable", protocol::ToJson(Table("Egypt", 100, 10000, 9000)).dump(), a)->status, 200);
    ASSERT_EQ(Post("sendTable", protocol::ToJson(Table("Egypt", 300, 30000, 30000)).dump(), b)->status, 200);
    // A later upload of the same machine replaces that player's earlier one.
    ASSERT_EQ(Post("sendTable", protocol::ToJson(Table("Egypt", 200, 20000, 19000)).dump(), a)->status, 200);
    auto const stats = Body(_client->Get("/api_v1/stats"));
    // Stays null unless the machine is found, in which case the check below fails and prints the
    // whole answer.
    Json egypt;
    for (auto const& m : stats["machines"])
        if (m["name"] == "Egypt")
            egypt = m;
    ASSERT_TRUE(egypt.is_object()) << stats.dump();
    EXPECT_EQ(egypt["players"], 2);
    // 200 spins from the first player's latest upload plus 300 from the second. Had the replaced
    // upload counted as well, the sum would be 600.
    EXPECT_EQ(egypt["spins"], 500);
    // Total wins over total bets: 49000 / 50000 is 98 percent. Averaging the two players' own
    // returns of 95 and 100 would give 97.5 instead.
    EXPECT_DOUBLE_EQ(egypt["measuredReturn"].get<double>(), 98.0);
    // Does not follow from the uploads above; it is the machine's own figure, reported next to the
    // measured one.
    EXPECT_DOUBLE_EQ(egypt["theoreticalReturn"].get<double>(), 94.3);
}

TEST_P(GameServerTest, ABurstOfPlayersConnectingAtOnceIsServedEveryOne)
{
    // All players come from the same address, so the rate is set to 0 to keep the limiter from
    // turning them away. There are more server threads than the 80 clients.
    ASSERT_NO_FATAL_FAILURE(Start({ "--rate", "0", "--threads", "96" }));
    int const port = _server->Port();
    std::atomic<int> served { 0 };
    std::vector<std::thread> players;
    // Each thread has a client, and so a connection, of its own. The counter is captured by
    // reference and must outlive the threads, which the joins below ensure.
    for (int i = 0; i < 80; ++i)
        players.emplace_back([port, &served] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(20, 0);
            auto const res = client.Post("/api_v1/loginUser", R"({"type":"guest"})", "application/json");
            if (res && res->status == 200)
                ++served;
        });
    for (auto& player : players)
        player.join();
    EXPECT_EQ(served, 80);
}

// Runs every test once per storage. The generator puts the storage name in the test name in place
// of an index, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Storage, GameServerTest, ::testing::Values(Backend { "sqlite" }, Backend { "postgres" }),
    [](auto const& test) { return std::string(test.param.name); });
