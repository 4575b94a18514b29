// slots-server-load: many players at once against a running server. Each client logs in as a
// guest and uploads its machine tables; the run reports requests a second and latency
// percentiles, then checks from the server's statistics that every upload arrived.

#include "protocol/Protocol.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Upload number u goes to entry u % 7. The 7 is written out wherever the list is used, so a change
// in its length must be made there too.
char const* const kMachines[] = { "Egypt", "Pirate", "SevenSlots", "LuckyFarm", "Space", "Grece", "Zombieland" };

// The default of 21 uploads makes three rounds over the seven machines.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8888;
    int clients = 200;
    int uploads = 21;
};

} // namespace

// Works out the expected totals first, runs one thread per client, prints the timing and then
// compares the server's totals with the expected ones. The exit status is 0 only if no request
// failed and the compared totals match.
int main(int argc, char** argv)
{
    Options options;
    // Options are read as pairs of name and value, hence the step of two.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string const option = argv[i];
        std::string const value = argv[i + 1];
        if (option == "--host")
            options.host = value;
        else if (option == "--port")
            options.port = std::atoi(value.c_str());
        else if (option == "--clients")
            options.clients = std::atoi(value.c_str());
        else if (option == "--uploads")
            options.uploads = std::atoi(value.c_str());
        else {
            std::cerr << "usage: slots-server-load [--host H] [--port P] [--clients N] [--uploads N]\n";
            return 2;
        }
    }

    std::mutex mutex;
    std::vector<double> latencies;
    std::atomic<int> failures { 0 };
    // What each machine's totals must read afterwards: every client's last upload of it.
    std::map<std::string, int64_t> expectedSpins;
    std::map<std::string, int64_t> expectedPlayers;
    for (int u = 0; u < options.uploads; ++u) {
        std::string const machine = kMachines[u % 7];
        // True for the last upload to each machine. With 21 uploads these are u = 14 to 20:
        // Egypt's last is u = 14 with 15 spins, so 200 clients must leave 3000 spins from 200
        // players. Below 7 uploads, each one is its machine's last.
        if (u + 7 >= options.uploads) {
            expectedSpins[machine] += int64_t { options.clients } * (u + 1);
            expectedPlayers[machine] += options.clients;
        }
    }

    auto const started = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < options.clients; ++c) {
        // c is captured by value because the loop changes it while threads run. The rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, c] {
            httplib::Client client(options.host, options.port);
            // One connection serves the client's login and its uploads, so later requests need not
            // pay for a new handshake.
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(30, 0);
            std::vector<double> mine;
            // Runs one request, records its duration in milliseconds and counts a failure for a
            // transport error or any status but 200. Failed requests stay in the latency figures.
            auto const timed = [&](auto&& request) {
                auto const t0 = std::chrono::steady_clock::now();
                auto result = request();
                mine.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                if (!result || result->status != 200) {
                    // The counter is shared by all threads and goes on rising, but only the first
                    // five failures are printed.
                    if (failures++ < 5)
                        std::fprintf(stderr, "a request failed: %s\n",
                            result ? ("status " + std::to_string(result->status)).c_str() : httplib::to_string(result.error()).c_str());
                }
                return result;
            };
            protocol::CSLoginData login;
            login.type = "guest";
            login.idDevice = "load-" + std::to_string(c);
            auto const answer = timed([&] { return client.Post("/api_v1/loginUser", protocol::ToJson(login).dump(), "application/json"); });
            // Without a login there is no token for the uploads, so this client stops. The failure
            // is already counted, though the latency is not merged.
            if (!answer || answer->status != 200)
                return;
            std::string const token = nlohmann::json::parse(answer->body).value("token", "");
            httplib::Headers const headers { { "UserToken", token } };
            for (int u = 0; u < options.uploads; ++u) {
                protocol::TableData table;
                table.nameTable = kMachines[u % 7];
                // The figures grow with each upload, like a player's running totals, so the last
                // upload must be the one that remains. Requests of one client run one after
                // another, which keeps that order.
                table.spinCount = u + 1;
                table.loseCoins = 100.0 * (u + 1);
                table.winCoins = 95.0 * (u + 1);
                table.rtp = 95;
                timed([&] { return client.Post("/api_v1/sendTable", headers, protocol::ToJson(table).dump(), "application/json"); });
            }
            // Each thread merges its latencies once, at its end, so the lock does not disturb the
            // requests being measured.
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    for (auto& t : threads)
        t.join();
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::sort(latencies.begin(), latencies.end());
    // Picks from the sorted list by position: with 4400 latencies p50 is index 2200 and p99 index
    // 4356. The cap at the last index covers p = 1.
    auto const percentile = [&](double p) {
        return latencies.empty()
            ? 0.0
            : latencies[std::min(latencies.size() - 1, static_cast<size_t>(p * static_cast<double>(latencies.size())))];
    };
    std::printf("clients %d, requests %zu in %.2f s: %.0f requests/s; latency p50 %.2f ms, p99 %.2f ms, max %.2f ms; failed %d\n",
        options.clients, latencies.size(), seconds, static_cast<double>(latencies.size()) / seconds, percentile(0.5), percentile(0.99),
        latencies.empty() ? 0.0 : latencies.back(), failures.load());

    httplib::Client check(options.host, options.port);
    auto const stats = check.Get("/api_v1/stats");
    if (!stats || stats->status != 200) {
        std::printf("could not read the statistics\n");
        return 1;
    }
    int lost = 0;
    auto const totals = nlohmann::json::parse(stats->body);
    for (auto const& m : totals["machines"]) {
        std::string const name = m["name"];
        if (!expectedSpins.count(name))
            continue;
        // The match must be exact, so figures from other players on the same machines also count
        // as a difference. Run it against a database without them.
        bool const ok = m["spins"].get<int64_t>() == expectedSpins[name] && m["players"].get<int64_t>() == expectedPlayers[name];
        if (!ok) {
            ++lost;
            std::printf("%s: %lld spins from %lld players, expected %lld from %lld\n", name.c_str(),
                static_cast<long long>(m["spins"].get<int64_t>()), static_cast<long long>(m["players"].get<int64_t>()),
                static_cast<long long>(expectedSpins[name]), static_cast<long long>(expectedPlayers[name]));
        }
    }
    // Both conditions are needed: a refused upload that was not a machine's last can leave the
    // final totals correct.
    std::printf(lost == 0 && failures == 0 ? "every upload arrived\n" : "uploads were lost or refused\n");
    return lost == 0 && failures == 0 ? 0 : 1;
}
