#pragma once

// A headless world with the settings service and the game-server client, and the peers the
// online tests talk to: the real server process, or a scripted peer in this process that
// records what it is sent and answers what the test says.

#include "support/FrameFixture.h"
#include "online/CSRequestManager.h"
#include "player/CSGameSettings.h"
#include "server/ServerProcess.h"

#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace onlinetest {

struct Received {
    std::string method;
    std::string path;
    httplib::Headers headers;
    std::string body;
};

class ScriptedPeer {
public:
    ScriptedPeer()
    {
        _server.set_logger([](httplib::Request const&, httplib::Response const&) {});
        auto const handle = [this](httplib::Request const& req, httplib::Response& res) {
            std::lock_guard lock(_mutex);
            _received.push_back({ req.method, req.path, req.headers, req.body });
            res.status = _status;
            res.set_content(_body, "application/json");
        };
        _server.Get(".*", handle);
        _server.Post(".*", handle);
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ScriptedPeer()
    {
        _server.stop();
        _thread.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
    void Answer(int status, std::string body)
    {
        std::lock_guard lock(_mutex);
        _status = status;
        _body = std::move(body);
    }
    std::vector<Received> Requests()
    {
        std::lock_guard lock(_mutex);
        return _received;
    }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _mutex;
    int _status = 200;
    std::string _body = R"({"status":"ok","errorMessage":null,"token":null})";
    std::vector<Received> _received;
};

inline protocol::CSLoginData GuestLogin()
{
    protocol::CSLoginData login;
    login.type = "guest";
    return login;
}

class OnlineFixture : public testing_support::FrameFixture {
protected:
    // The services a start scene makes, pointed at `url` ("" keeps the game offline).
    void MakeServices(std::string const& url, std::function<void(engine::GameObject&)> more = {})
    {
        auto& services = World().CreateObject("Services");
        _settings = &services.AddComponent<CSGameSettings>();
        _requests = &services.AddComponent<CSRequestManager>();
        _requests->settings.serverUrl = url;
        _requests->settings.requestTimeout = 5;
        if (more)
            more(services);
        StepFrames(1);
    }

    // Frames until the condition holds or a real-time bound passes: a real peer answers in
    // real time, whatever the virtual clock says.
    bool StepUntil(std::function<bool()> done, std::chrono::seconds limit = std::chrono::seconds(15))
    {
        auto const until = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < until) {
            StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    bool Idle()
    {
        return StepUntil([this] { return _requests->Http().InFlight() == 0; });
    }

    CSGameSettings* _settings = nullptr;
    CSRequestManager* _requests = nullptr;
};

} // namespace onlinetest
