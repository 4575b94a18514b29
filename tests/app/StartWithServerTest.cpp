// The start scene against servers that answer and that do not: the lobby always comes, a
// configuration the server holds arrives before it, and a silent server does not keep the
// player at the loading bar for the whole request time-out.

#include "SlotScreenFixture.h"

#include "online/FirebaseManager.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

class StartWithServerTest : public SlotScreenFixture {
protected:
    bool StepUntilLobby(std::chrono::seconds limit)
    {
        auto const until = std::chrono::steady_clock::now() + limit;
        auto const inLobby = [this] {
            auto* scene = World().Scenes().ActiveScene();
            return scene && scene->Name() == "GameLobby";
        };
        while (!inLobby() && std::chrono::steady_clock::now() < until) {
            StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return inLobby();
    }
};

} // namespace

TEST_F(StartWithServerTest, ASilentServerHoldsTheStartNoLongerThanItsWait)
{
    int const silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent, 8), 0);
    getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size);
    content->online.serverUrl = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    content->online.requestTimeout = 60;
    content->online.startWait = 1;
    World().Scenes().LoadScene("Start");
    // The request's own time-out is a minute; the start's wait bounds the fetch to a second.
    EXPECT_TRUE(StepUntilLobby(std::chrono::seconds(20)));
    EXPECT_TRUE(LogContains("GetRemoteConfig failed"));
    close(silent);
}

TEST_F(StartWithServerTest, TheServersConfigurationArrivesBeforeTheLobby)
{
    httplib::Server peer;
    peer.Get("/api_v1/remoteConfig", [](httplib::Request const&, httplib::Response& res) {
        res.set_content(
            R"({"status":"ok","errorMessage":null,"values":{"welcome_wild":"false","symbols_Egypt":"[]"}})", "application/json");
    });
    int const port = peer.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { peer.listen_after_bind(); });
    content->online.serverUrl = "http://127.0.0.1:" + std::to_string(port);
    World().Scenes().LoadScene("Start");
    EXPECT_TRUE(StepUntilLobby(std::chrono::seconds(20)));
    EXPECT_TRUE(LogContains("GetRemoteConfig successful"));
    EXPECT_EQ(FirebaseManager::Instance()->GetConfigString("welcome_wild"), "false");
    peer.stop();
    serving.join();
}
