#pragma once

#include "shared/EarningType.h"
#include "slots/engine/BigWinInfo.h"

#include <functional>

// The windows a slot controller opens, as the controller sees them. Each pays what it shows
// itself, exactly once, and calls back when it has closed.

class IBigWinWindow {
public:
    virtual ~IBigWinWindow() = default;
    virtual void AppearWithReward(BigWinInfo info, std::function<void()> onClosed) = 0;
    // The wins it shows or keeps waiting and has not paid; paying them is for a screen that
    // goes before they are collected.
    virtual double Unpaid() const { return 0; }
    virtual void PayUnpaid() { }
};

class IRewardWindow {
public:
    virtual ~IRewardWindow() = default;
    virtual void AppearWithReward(double reward, EarningType earningType, std::function<void()> onClosed) = 0;
    virtual double Unpaid() const { return 0; }
    virtual void PayUnpaid() { }
};

class IFreeSpinWindow {
public:
    virtual ~IFreeSpinWindow() = default;
    virtual void Appear(int freeSpins, std::function<void()> onClosed) = 0;
};

class IPaylineWindow {
public:
    virtual ~IPaylineWindow() = default;
    virtual void Appear(std::function<void()> onDisappear) = 0;
};
