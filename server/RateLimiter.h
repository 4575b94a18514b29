#pragma once

// Token buckets per client key (a player's token hash, or the address of a caller without one).
// Each key may make `burst` requests at once and `rate` a second after that.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double rate, double burst)
        : _rate(rate)
        , _burst(burst)
    {
    }

    bool Allow(std::string const& key, Clock::time_point now = Clock::now())
    {
        if (_rate <= 0)
            return true;
        std::lock_guard lock(_mutex);
        auto [it, added] = _buckets.try_emplace(key, Bucket { _burst, now });
        auto& bucket = it->second;
        double const elapsed = std::chrono::duration<double>(now - bucket.at).count();
        bucket.tokens = std::min(_burst, bucket.tokens + elapsed * _rate);
        bucket.at = now;
        if (_buckets.size() > kMaxKeys)
            Forget(now);
        if (bucket.tokens < 1)
            return false;
        bucket.tokens -= 1;
        return true;
    }

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    static constexpr size_t kMaxKeys = 100000;

    // Full buckets carry no information; drop them so the map cannot grow without bound.
    void Forget(Clock::time_point now)
    {
        for (auto it = _buckets.begin(); it != _buckets.end();) {
            double const elapsed = std::chrono::duration<double>(now - it->second.at).count();
            if (it->second.tokens + elapsed * _rate >= _burst)
                it = _buckets.erase(it);
            else
                ++it;
        }
    }

    double _rate;
    double _burst;
    std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
};

} // namespace server
