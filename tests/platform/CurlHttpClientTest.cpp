// The HTTP client against a real server process on loopback, and against peers that fail:
// nobody listening, a listener that never answers, an answer past the size cap.

#include "platform/HttpClient.h"
#include "server/ServerProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using platform::HttpRequest;
using platform::HttpResponse;

namespace {

// Polls as the main loop would, until every request ended or a real-time bound passed.
void PollUntilIdle(platform::IHttpClient& http, std::chrono::seconds limit = std::chrono::seconds(20))
{
    auto const until = std::chrono::steady_clock::now() + limit;
    while (http.InFlight() > 0 && std::chrono::steady_clock::now() < until) {
        http.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

struct Recorded {
    int calls = 0;
    HttpResponse last;
};

platform::HttpCallback Record(Recorded& into)
{
    return [&into](HttpResponse const& response) {
        ++into.calls;
        into.last = response;
    };
}

class CurlHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _server = std::make_unique<servertest::ServerProcess>("sqlite:" + (_dir.Path() / "db").string());
        ASSERT_GT(_server->Port(), 0) << _server->Log();
        _base = "http://127.0.0.1:" + std::to_string(_server->Port()) + "/api_v1/";
    }

    servertest::TempDir _dir;
    std::unique_ptr<servertest::ServerProcess> _server;
    std::string _base;
    std::unique_ptr<platform::IHttpClient> _http = platform::MakeCurlHttpClient();
};

} // namespace

TEST_F(CurlHttpClientTest, PostsWithHeadersAndGetsTheAnswerOnPoll)
{
    Recorded login;
    HttpRequest request;
    request.method = "POST";
    request.url = _base + "loginUser";
    request.headers = { { "Content-Type", "application/json" } };
    request.body = R"({"type":"guest"})";
    _http->Send(request, Record(login));
    EXPECT_EQ(login.calls, 0) << "callbacks run only from Poll";
    PollUntilIdle(*_http);
    ASSERT_EQ(login.calls, 1);
    ASSERT_TRUE(login.last.Answered()) << login.last.error;
    EXPECT_EQ(login.last.status, 200);
    std::string const token = nlohmann::json::parse(login.last.body).value("token", "");
    ASSERT_EQ(token.size(), 64u);

    // The header reaches the server: the same call without it is refused, with it accepted.
    Recorded with, without;
    HttpRequest table;
    table.method = "POST";
    table.url = _base + "sendTable";
    table.body = R"({"nameTable":"Egypt","spinCount":1})";
    _http->Send(table, Record(without));
    table.headers = { { "UserToken", token } };
    _http->Send(table, Record(with));
    PollUntilIdle(*_http);
    EXPECT_EQ(without.last.status, 401);
    EXPECT_FALSE(without.last.body.empty()) << "a refusal still carries its body";
    EXPECT_EQ(with.last.status, 200);
    EXPECT_EQ(with.calls + without.calls, 2);
}

TEST_F(CurlHttpClientTest, ACancelledRequestNeverCallsBack)
{
    Recorded cancelled, kept;
    HttpRequest request;
    request.url = _base + "remoteConfig";
    auto const id = _http->Send(request, Record(cancelled));
    _http->Send(request, Record(kept));
    _http->Cancel(id);
    _http->Cancel(id);
    _http->Cancel(0);
    PollUntilIdle(*_http);
    EXPECT_EQ(cancelled.calls, 0);
    EXPECT_EQ(kept.calls, 1);
    EXPECT_EQ(kept.last.status, 200);
}

TEST_F(CurlHttpClientTest, AnAnswerPastTheSizeCapIsAFailureNotATruncatedBody)
{
    Recorded big;
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(_server->Port()) + "/stats/vendor/chart.umd.js";
    request.maxResponseBytes = 1000;
    _http->Send(request, Record(big));
    PollUntilIdle(*_http);
    ASSERT_EQ(big.calls, 1);
    EXPECT_FALSE(big.last.Answered());
    EXPECT_NE(big.last.error.find("larger than 1000"), std::string::npos) << big.last.error;
}

TEST(CurlHttpClient, PeersThatFailEndInOneCallbackWithTheReason)
{
    auto http = platform::MakeCurlHttpClient();
    // Nobody listens on this port.
    Recorded refused;
    HttpRequest closed;
    closed.url = "http://127.0.0.1:" + std::to_string(servertest::FreeLoopbackPort()) + "/api_v1/remoteConfig";
    http->Send(closed, Record(refused));

    // A listener whose connections the kernel accepts but that never answers.
    int const silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size);
    Recorded slow;
    HttpRequest hanging;
    hanging.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/api_v1/remoteConfig";
    hanging.timeoutSeconds = 0.5;
    http->Send(hanging, Record(slow));

    PollUntilIdle(*http);
    close(silent);
    ASSERT_EQ(refused.calls, 1);
    EXPECT_EQ(refused.last.status, 0);
    EXPECT_FALSE(refused.last.error.empty());
    ASSERT_EQ(slow.calls, 1);
    EXPECT_EQ(slow.last.status, 0);
    EXPECT_NE(slow.last.error.find("Timeout"), std::string::npos) << slow.last.error;
}

TEST(CurlHttpClient, HttpsTrustsTheServersCertificateWhenToldAndRefusesAnUnknownOne)
{
    servertest::TempDir dir;
    auto const cert = (dir.Path() / "cert.pem").string();
    auto const key = (dir.Path() / "key.pem").string();
    ASSERT_EQ(servertest::Run({ "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2",
                                  "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1" },
                  dir.Path() / "openssl.log"),
        0);
    servertest::ServerProcess server("sqlite:" + (dir.Path() / "db").string(), { "--cert", cert, "--key", key });
    ASSERT_GT(server.Port(), 0) << server.Log();

    auto http = platform::MakeCurlHttpClient();
    Recorded trusted, unknown;
    HttpRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/api_v1/remoteConfig";
    http->Send(request, Record(unknown));
    request.caFile = cert;
    http->Send(request, Record(trusted));
    PollUntilIdle(*http);
    ASSERT_EQ(trusted.calls, 1);
    EXPECT_EQ(trusted.last.status, 200) << trusted.last.error;
    ASSERT_EQ(unknown.calls, 1);
    EXPECT_FALSE(unknown.last.Answered());
    EXPECT_NE(unknown.last.error.find("certificate"), std::string::npos) << unknown.last.error;
}
