#include "alerts/CSAlertsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Probes.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

void CSAlertsManager::Awake()
{
    if (!ClaimInstance(this))
        return;
    // For play scripts: which window is on screen ("" for none).
    _probe = engine::Probes::Register("alert", [] {
        auto* queue = Instance();
        auto* head = queue ? dynamic_cast<engine::Component*>(queue->Head()) : nullptr;
        return nlohmann::json(head ? head->Owner().Name() : std::string());
    });
}

CSAlertsManager::Entry CSAlertsManager::MakeEntry(IAlert* item)
{
    auto* component = dynamic_cast<engine::Component*>(item);
    if (!component)
        LOG_ERROR("CSAlertsManager: a window that is not a component cannot be queued");
    return { engine::Handle<engine::Component>(component), component ? item : nullptr };
}

bool CSAlertsManager::DropDead()
{
    bool const headDied = !alerts.empty() && !alerts.front().Resolve();
    std::erase_if(alerts, [](Entry const& e) { return !e.Resolve(); });
    return headDied;
}

void CSAlertsManager::Add(IAlert* item)
{
    DropDead();
    Entry entry = MakeEntry(item);
    if (!entry.alert)
        return;
    alerts.push_back(entry);
    if (alerts.size() == 1)
        ShowNext();
}

void CSAlertsManager::AddToStart(IAlert* item)
{
    DropDead();
    Entry entry = MakeEntry(item);
    if (!entry.alert)
        return;
    if (alerts.empty())
        alerts.push_back(entry);
    else
        alerts.insert(alerts.begin() + 1, entry);
    if (alerts.size() == 1)
        ShowNext();
}

void CSAlertsManager::Remove(IAlert* item)
{
    auto it = std::find_if(alerts.begin(), alerts.end(), [item](Entry const& e) { return e.alert == item; });
    if (it == alerts.end())
        return;
    bool const wasHead = it == alerts.begin();
    alerts.erase(it);
    bool const headDied = DropDead();
    if (wasHead || headDied)
        ShowNext();
}

void CSAlertsManager::ShowNext()
{
    DropDead();
    if (alerts.empty())
        return;
    // Show may close the window at once and remove it: take a copy first.
    Entry const head = alerts.front();
    if (IAlert* alert = head.Resolve())
        alert->Show();
}

size_t CSAlertsManager::Count()
{
    DropDead();
    return alerts.size();
}

IAlert* CSAlertsManager::Head()
{
    DropDead();
    return alerts.empty() ? nullptr : alerts.front().alert;
}

bool CSAlertsManager::Contains(IAlert* item)
{
    DropDead();
    return std::any_of(alerts.begin(), alerts.end(), [item](Entry const& e) { return e.alert == item; });
}

void CSAlertsManager::Update()
{
    // A head destroyed without closing would stall the queue; open the next one instead.
    if (DropDead())
        ShowNext();
}
