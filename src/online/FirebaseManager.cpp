#include "online/FirebaseManager.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "player/CSGameSettings.h"

void FirebaseManager::Awake()
{
    if (!ClaimInstance(this))
        return;
    auto* settings = CSGameSettings::Instance();
    _defaults = { { "design_ui_variant", "black" }, { "quest_mode", settings && !settings->IsQuestsEnabled() ? "false" : "true" },
        { "welcome_wild", "true" }, { "slots_order", "" } };
    LOG_INFO("Remote configuration: offline, using the built-in defaults");
}

void FirebaseManager::Start()
{
    if (Instance() != this)
        return;
    engine::Handle<FirebaseManager> self(this);
    GetWorld().Timers().After(initialiseDelay,
        [self] {
            if (auto* firebase = self.Get()) {
                firebase->isInitialize = true;
                LOG_INFO("Remote configuration and analytics ready (offline)");
            }
        },
        { this, true });
}

void FirebaseManager::GetRemoteConfig(std::function<void()> onComplete)
{
    // Not initialised: the fetch is skipped. Initialised: offline, so the fetch fails and the
    // active values (the defaults) stay.
    if (isInitialize)
        LOG_INFO("GetRemoteConfig failed");
    if (onComplete)
        onComplete();
}

bool FirebaseManager::GetConfigBoolean(std::string const& parametr) const
{
    auto it = _defaults.find(parametr);
    return it != _defaults.end() && it->second == "true";
}

std::string FirebaseManager::GetConfigString(std::string const& parametr) const
{
    auto it = _defaults.find(parametr);
    return it == _defaults.end() ? std::string {} : it->second;
}

bool FirebaseManager::IsWelcomeWildEnabled() const
{
    auto* settings = CSGameSettings::Instance();
    if (settings && settings->AppOpenCount() > 1)
        return false;
    return GetConfigBoolean("welcome_wild");
}

void FirebaseManager::LevelStart(std::string const& levelName)
{
    if (isInitialize)
        LOG_DEBUG("screen: ", levelName);
}

void FirebaseManager::UpLevelEvent(int level)
{
    if (isInitialize)
        LOG_DEBUG("level up: ", level);
}
