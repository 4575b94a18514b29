#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <map>
#include <mutex>

namespace platform {

namespace {

void InitialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    HttpCallback done;
    std::string received;
    bool tooLarge = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    size_t const bytes = size * count;
    if (transfer.received.size() + bytes > transfer.request.maxResponseBytes) {
        transfer.tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    transfer.received.append(data, bytes);
    return bytes;
}

class CurlHttpClient final : public IHttpClient {
public:
    CurlHttpClient()
    {
        InitialiseCurlOnce();
        _multi = curl_multi_init();
    }

    ~CurlHttpClient() override
    {
        for (auto& [id, transfer] : _transfers)
            Release(*transfer);
        curl_multi_cleanup(_multi);
    }

    uint64_t Send(HttpRequest request, HttpCallback done) override
    {
        auto transfer = std::make_unique<Transfer>();
        transfer->id = ++_lastId;
        transfer->request = std::move(request);
        transfer->done = std::move(done);
        CURL* easy = curl_easy_init();
        transfer->easy = easy;
        auto const& r = transfer->request;
        curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds * 1000));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectTimeoutSeconds * 1000));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        if (!r.caFile.empty())
            curl_easy_setopt(easy, CURLOPT_CAINFO, r.caFile.c_str());
        if (r.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        }
        for (auto const& [name, value] : r.headers)
            transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
        // No "Expect: 100-continue" round trip for small JSON bodies.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
        uint64_t const id = transfer->id;
        curl_multi_add_handle(_multi, easy);
        _transfers.emplace(id, std::move(transfer));
        return id;
    }

    void Poll() override
    {
        int running = 0;
        curl_multi_perform(_multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* raw = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
            auto const it = _transfers.find(raw->id);
            if (it == _transfers.end())
                continue;
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            _transfers.erase(it);
            HttpResponse response;
            if (message->data.result == CURLE_OK) {
                long status = 0;
                curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
                response.status = static_cast<int>(status);
                response.body = std::move(transfer->received);
            } else {
                response.error = transfer->tooLarge
                    ? "the answer is larger than " + std::to_string(transfer->request.maxResponseBytes) + " bytes"
                    : curl_easy_strerror(message->data.result);
            }
            Release(*transfer);
            // The callback may send further requests or cancel others; the map is consistent here.
            if (transfer->done)
                transfer->done(response);
        }
    }

    void Cancel(uint64_t id) override
    {
        auto const it = _transfers.find(id);
        if (it == _transfers.end())
            return;
        Release(*it->second);
        _transfers.erase(it);
    }

    size_t InFlight() const override { return _transfers.size(); }

private:
    void Release(Transfer& transfer)
    {
        if (transfer.easy) {
            curl_multi_remove_handle(_multi, transfer.easy);
            curl_easy_cleanup(transfer.easy);
            transfer.easy = nullptr;
        }
        curl_slist_free_all(transfer.headers);
        transfer.headers = nullptr;
    }

    CURLM* _multi = nullptr;
    uint64_t _lastId = 0;
    std::map<uint64_t, std::unique_ptr<Transfer>> _transfers;
};

} // namespace

std::unique_ptr<IHttpClient> MakeCurlHttpClient() { return std::make_unique<CurlHttpClient>(); }

} // namespace platform
