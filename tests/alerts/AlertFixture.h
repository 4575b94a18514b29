#pragma once

#include "ads/IRewardedAds.h"
#include "alerts/CSAlertsManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "slots/controls/ICoinBank.h"
#include "support/FrameFixture.h"

#include <functional>
#include <vector>

namespace alerts_test {

// The balance display as a window sees it, recording every payment.
class FakeBank final : public engine::Component, public ICoinBank {
public:
    struct Payment {
        double coins;
        EarningType type;
    };
    std::vector<Payment> payments;

    void Add(double coins, EarningType type, bool) override
    {
        payments.push_back({ coins, type });
        _bank += coins;
    }
    double bank() const override { return _bank; }
    double Paid() const { return _bank; }

private:
    double _bank = 0;
};

// An advertisement the test finishes (watched or not) when it likes.
class FakeAds final : public IRewardedAds {
public:
    int requests = 0;
    std::function<void()> pending;

    void ShowAds(CSAdReason, std::function<void()> onWatched) override
    {
        ++requests;
        pending = std::move(onWatched);
    }
    void Finish(bool watched)
    {
        auto callback = std::move(pending);
        pending = nullptr;
        if (watched && callback)
            callback();
    }
};

// A world with the alert queue, a recording bank and the fake advertisements installed.
class AlertFixture : public testing_support::FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        World().CreateObject("Alerts").AddComponent<CSAlertsManager>();
        bank = &World().CreateObject("Bank").AddComponent<FakeBank>();
        IRewardedAds::Current() = &ads;
    }
    void TearDown() override
    {
        IRewardedAds::Current() = nullptr;
        FrameFixture::TearDown();
    }

    // Builds a window's tree fully before it goes live, as the screens do.
    engine::GameObject& Build(std::string name, std::function<void(engine::GameObject&)> build)
    {
        return World().Instantiate(engine::Template { std::move(name), std::move(build) });
    }
    CSAlertsManager& Queue() { return *CSAlertsManager::Instance(); }

    FakeBank* bank = nullptr;
    FakeAds ads;
};

} // namespace alerts_test
