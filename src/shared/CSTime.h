#pragma once

#include "engine/core/RunState.h"
#include "shared/DateTime.h"

#include <ctime>
#include <functional>
#include <optional>

// The game's only clock: the device's local wall-clock time. Tests and simulations switch the
// current run (the running world's) to a virtual clock that moves when told to, and, when
// given one, with another clock's elapsed seconds (a headless world's unscaled time). A new
// world starts on the device clock.
class CSTime {
public:
    static DateTime Now()
    {
        if (auto const& v = Virtual())
            return { v->LocalTicks(), DateTimeKind::Local };
        auto const [seconds, hundredNs, offset] = ReadDevice();
        return { DateTime::kUnixEpochTicks + (seconds + offset) * TimeSpan::kTicksPerSecond + hundredNs, DateTimeKind::Local };
    }

    static DateTime UtcNow()
    {
        if (auto const& v = Virtual())
            return { v->LocalTicks() - v->utcOffset.ticks, DateTimeKind::Utc };
        auto const [seconds, hundredNs, offset] = ReadDevice();
        return { DateTime::kUnixEpochTicks + seconds * TimeSpan::kTicksPerSecond + hundredNs, DateTimeKind::Utc };
    }

    // From now on this run reads `localNow`; `utcOffset` is local minus UTC.
    static void SetVirtualNow(DateTime localNow, TimeSpan utcOffset = {}, std::function<double()> elapsedSeconds = {})
    {
        double const start = elapsedSeconds ? elapsedSeconds() : 0.0;
        Virtual() = VirtualClock { DateTime { localNow.ticks, DateTimeKind::Local }, utcOffset, std::move(elapsedSeconds), start };
    }
    static void Advance(TimeSpan span)
    {
        if (auto& v = Virtual())
            v->localNow = v->localNow + span;
    }
    static void UseDeviceClock() { Virtual().reset(); }
    static bool IsVirtual() { return Virtual().has_value(); }

private:
    struct VirtualClock {
        DateTime localNow;
        TimeSpan utcOffset;
        std::function<double()> elapsedSeconds;
        double elapsedAtStart = 0;

        int64_t LocalTicks() const
        {
            if (!elapsedSeconds)
                return localNow.ticks;
            return localNow.ticks + TimeSpan::FromSeconds(elapsedSeconds() - elapsedAtStart).ticks;
        }
    };
    struct DeviceReading {
        int64_t seconds;
        int64_t hundredNs;
        int64_t offset;
    };

    struct ClockSlot {
        std::optional<VirtualClock> clock;
    };
    static std::optional<VirtualClock>& Virtual() { return engine::RunState::Current().Get<ClockSlot>().clock; }

    static DeviceReading ReadDevice()
    {
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        std::tm local {};
        localtime_r(&now.tv_sec, &local);
        return { static_cast<int64_t>(now.tv_sec), static_cast<int64_t>(now.tv_nsec / 100), static_cast<int64_t>(local.tm_gmtoff) };
    }
};
