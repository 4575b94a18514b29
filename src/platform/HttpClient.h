#pragma once

// HTTP and HTTPS for the game's online services, without blocking the main loop: Send starts a
// request, Poll (once a frame) moves every transfer on and runs the callbacks of those that
// ended, on the caller's thread. Every request ends in exactly one callback, unless cancelled.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
    std::string method = "GET"; // GET or POST
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double timeoutSeconds = 30; // the whole transfer
    double connectTimeoutSeconds = 10;
    std::string caFile; // extra certificate authority for HTTPS (empty: the system's)
    size_t maxResponseBytes = 8u << 20;
};

struct HttpResponse {
    int status = 0; // 0 when no answer came
    std::string body;
    std::string error; // the transfer's failure ("Couldn't connect to server", "Timeout was reached", ...)

    bool Answered() const { return error.empty() && status != 0; }
};

using HttpCallback = std::function<void(HttpResponse const&)>;

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    // Starts the request; the id (never 0) cancels it.
    virtual uint64_t Send(HttpRequest request, HttpCallback done) = 0;
    virtual void Poll() = 0;
    // Drops the request without its callback; safe with 0, a finished or an unknown id.
    virtual void Cancel(uint64_t id) = 0;
    virtual size_t InFlight() const = 0;
};

// The libcurl implementation (its multi interface, non-blocking).
std::unique_ptr<IHttpClient> MakeCurlHttpClient();

} // namespace platform
