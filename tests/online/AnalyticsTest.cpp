// Analytics and remote configuration end to end: events queued in the data directory and
// delivered to the real server once each, across a server that goes away and comes back; the
// remote switches and weights; the per-machine return figures.

#include "OnlineFixture.h"

#include "online/AnalyticsQueue.h"
#include "online/CSAnalytics.h"
#include "online/CSAnalyticsSender.h"
#include "online/CSGameDataAnalytics.h"
#include "online/CSRemoteConfigManager.h"
#include "online/FirebaseManager.h"

#include <fstream>

using namespace onlinetest;
using Json = nlohmann::json;

namespace {

class AnalyticsTest : public OnlineFixture {
protected:
    void StartServer(std::vector<std::string> options = {})
    {
        options.insert(options.end(), { "--admin-key-file", (_serverDir.Path() / "key").string() });
        std::ofstream(_serverDir.Path() / "key") << "test-admin-key\n";
        _server = std::make_unique<servertest::ServerProcess>("sqlite:" + (_serverDir.Path() / "db").string(), options);
        ASSERT_GT(_server->Port(), 0) << _server->Log();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_server->Port()); }
    Json Admin(std::string const& path, std::string const& body = {})
    {
        httplib::Client client("127.0.0.1", _server->Port());
        httplib::Headers const key { { "AdminKey", "test-admin-key" } };
        auto const res = body.empty() ? client.Get(("/api_v1/" + path).c_str(), key)
                                      : client.Post(("/api_v1/" + path).c_str(), key, body, "application/json");
        return res ? Json::parse(res->body, nullptr, false) : Json();
    }
    void SetRemote(std::string const& key, std::string const& value)
    {
        ASSERT_EQ(Admin("admin/config", Json { { "key", key }, { "value", value } }.dump())["status"], "ok");
    }
    void MakeOnline(std::string const& url)
    {
        MakeServices(url, [](engine::GameObject& services) {
            services.AddComponent<CSAnalyticsSender>();
            services.AddComponent<FirebaseManager>().initialiseDelay = 0;
            services.AddComponent<RemoteConfig::CSRemoteConfigManager>();
        });
        StepFrames(2);
    }
    void Fetch()
    {
        bool done = false;
        FirebaseManager::Instance()->GetRemoteConfig([&] { done = true; });
        ASSERT_TRUE(StepUntil([&] { return done; }));
    }

    servertest::TempDir _serverDir;
    std::unique_ptr<servertest::ServerProcess> _server;
};

} // namespace

TEST_F(AnalyticsTest, EventsQueuedWhileTheServerIsAwayArriveOnceEachWhenItComesBack)
{
    StartServer();
    int const port = _server->Port();
    MakeOnline(Url());
    for (int i = 0; i < 40; ++i)
        CSAnalytics::SlotOpened(LoadSceneName::Egypt);
    ASSERT_TRUE(StepUntil([] { return CSAnalyticsSender::Queue()->Size() == 0; })) << _server->Log();
    EXPECT_EQ(Admin("admin/counts")["events"], 40);

    // The server dies in the middle of the session; the game plays on and keeps what it made.
    _server->Kill();
    for (int i = 0; i < 25; ++i)
        CSAnalytics::EarnCoins(100 + i, EarningType::Spined);
    StepUntil([] { return CSAnalyticsSender::Instance()->RetryWait() > 0; }, std::chrono::seconds(10));
    EXPECT_GT(CSAnalyticsSender::Instance()->RetryWait(), 0);
    EXPECT_EQ(CSAnalyticsSender::Queue()->Size(), 25u);
    // The game closes and starts again before the server is back: the queue is on disk.
    RestartWorld();
    MakeOnline("http://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(CSAnalyticsSender::Queue()->Size(), 25u);

    StartServer({ "--listen", "127.0.0.1:" + std::to_string(port) });
    ASSERT_EQ(_server->Port(), port);
    ASSERT_TRUE(StepUntil([] { return CSAnalyticsSender::Queue()->Size() == 0; }, std::chrono::seconds(30))) << _server->Log();
    EXPECT_EQ(Admin("admin/counts")["events"], 65) << "every event once, none twice";
}

TEST(AnalyticsQueue, ACrashMidLineLosesOnlyThatLineAndConfirmedEventsStayDelivered)
{
    servertest::TempDir dir;
    auto const file = dir.Path() / AnalyticsQueue::kFileName;
    {
        AnalyticsQueue queue(file);
        for (int i = 0; i < 5; ++i)
            queue.Push({ "id-" + std::to_string(i), "devtodev", "spin", Json::object(), double(i) });
        queue.Confirm(2);
    }
    // A write cut off by a crash leaves half a line at the end.
    std::ofstream(file, std::ios::app) << R"({"id":"id-5","channel":"devto)";
    AnalyticsQueue again(file);
    ASSERT_EQ(again.Size(), 3u);
    EXPECT_EQ(again.Front(1)[0].id, "id-2");
    again.Confirm(3);
    EXPECT_EQ(AnalyticsQueue(file).Size(), 0u);
}

TEST_F(AnalyticsTest, ARemoteQuestSwitchTakesEffectFromTheNextFetchAndWeightsReachTheMachine)
{
    StartServer();
    SetRemote("quest_mode", "false");
    SetRemote("symbols_Egypt", R"([{"type":6,"percent":100}])");
    MakeOnline(Url());
    ASSERT_TRUE(FirebaseManager::Instance()->isInitialize);
    Fetch();
    EXPECT_TRUE(_settings->IsQuestsEnabled()) << "the first run after the change still has quests";
    EXPECT_TRUE(LogContains("GetRemoteConfig successful"));
    auto const weights = RemoteConfig::CSRemoteConfigManager::Instance()->GetSymbolsRandomConfig(LoadSceneName::Egypt);
    ASSERT_TRUE(weights);
    ASSERT_EQ(weights->size(), 1u);
    EXPECT_EQ((*weights)[0].percent, 100);

    RestartWorld();
    MakeOnline(Url());
    Fetch();
    EXPECT_FALSE(_settings->IsQuestsEnabled()) << "the next fetch turns them off";

    // Offline, the values the last fetch activated stay.
    RestartWorld();
    MakeOnline("http://127.0.0.1:" + std::to_string(servertest::FreeLoopbackPort()));
    Fetch();
    EXPECT_TRUE(LogContains("GetRemoteConfig failed"));
    EXPECT_EQ(FirebaseManager::Instance()->GetConfigString("quest_mode"), "false");
    EXPECT_TRUE(RemoteConfig::CSRemoteConfigManager::Instance()->GetSymbolsRandomConfig(LoadSceneName::Egypt));
}

TEST_F(AnalyticsTest, TheWelcomeWildIsOffFromTheSecondRunWhateverTheRemoteValue)
{
    StartServer();
    SetRemote("welcome_wild", "true");
    MakeOnline(Url());
    Fetch();
    _settings->SetAppOpenCount(1);
    EXPECT_TRUE(FirebaseManager::Instance()->IsWelcomeWildEnabled());
    _settings->SetAppOpenCount(2);
    EXPECT_FALSE(FirebaseManager::Instance()->IsWelcomeWildEnabled());
}

TEST_F(AnalyticsTest, ALevelUpToTenSendsItsFiveEventsInOrder)
{
    MakeOnline("");
    CSAnalytics::History().clear();
    FirebaseManager::Instance()->UpLevelEvent(10);
    std::vector<std::string> sent;
    for (auto const& event : CSAnalytics::History())
        sent.push_back(event.channel + ":" + event.name);
    EXPECT_EQ(sent,
        (std::vector<std::string> {
            "firebase:level_up", "firebase:current_coins", "firebase:ReachLevel_10", "firebase:current_coins", "devtodev:level_up" }));
    EXPECT_EQ(CSAnalytics::History().back().parameters["resources"]["current_coins"], 100000);
}

TEST_F(AnalyticsTest, AHundredSpinsAtBetOneHundredWinning9500ReportReturn95AndUploadTheTable)
{
    StartServer();
    MakeOnline(Url());
    _requests->SendUserInfo(GuestLogin());
    ASSERT_TRUE(Idle());
    auto& screen = World().CreateObject("Machine").AddComponent<CSGameDataAnalytics>();
    screen.sceneName = "Egypt";
    StepFrames(1);
    for (int spin = 0; spin < 100; ++spin) {
        screen.WinCoins(spin < 95 ? 100 : 0);
        screen.LoseCoins(100);
    }
    EXPECT_DOUBLE_EQ(screen.analytics.rtp, 95.0);
    ASSERT_TRUE(Idle());
    std::optional<GameDataAnalytics> uploaded;
    _requests->GetTableData([&](GameDataAnalytics const& data) { uploaded = data; }, "Egypt");
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->spinCount, 100);
    EXPECT_DOUBLE_EQ(uploaded->rtp, 95.0);
    EXPECT_EQ(_settings->listDataAnalytics().at("Egypt").spinCount, 100);

    bool sawSpinCount = false;
    for (auto const& event : CSAnalytics::History())
        sawSpinCount |= event.name == "spin_count" && event.parameters["value"] == 100;
    EXPECT_TRUE(sawSpinCount);
}

TEST_F(AnalyticsTest, CoinAccrualsAreWholeAndPurchasedOnlyForPurchases)
{
    MakeOnline("");
    CSAnalytics::EarnCoins(1234.9, EarningType::DailyBonus);
    auto const earned = CSAnalytics::History().back();
    EXPECT_EQ(earned.parameters["amount"], 1234);
    EXPECT_EQ(earned.parameters["currency"], "DailyBonus");
    EXPECT_EQ(earned.parameters["kind"], "earned");
    CSAnalytics::EarnCoins(500, EarningType::Purchases);
    EXPECT_EQ(CSAnalytics::History().back().parameters["kind"], "purchased");
    EXPECT_EQ(CSAnalyticsSender::Queue()->Size(), 2u);
}
