/*
 * Events enter through Enqueue, wait in a queue kept in the run state, and leave from Update in
 * batches. Update starts nothing while a call is open or the retry time has not come. Without a
 * token it asks for a guest registration; with one it calls SendBatch. The answers come back in
 * callbacks that clear the matching flag and then either confirm the batch or call Failed, which
 * sets the next try.
 */
#include "online/CSAnalyticsSender.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/scene/World.h"
#include "online/CSRequestManager.h"
#include "platform/DeviceIdentity.h"

#include <chrono>

namespace {

// Lives in the run state and not in the sender, so the static Queue() can reach it without an
// instance.
struct QueueSlot {
    std::unique_ptr<AnalyticsQueue> queue;
};

double WallClock() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

} // namespace

AnalyticsQueue* CSAnalyticsSender::Queue() { return engine::RunState::Current().Get<QueueSlot>().queue.get(); }

void CSAnalyticsSender::Enqueue(std::string channel, std::string name, nlohmann::json parameters)
{
    auto* queue = Queue();
    if (!queue)
        return;
    protocol::AnalyticsEvent event;
    event.id = platform::RandomId();
    event.channel = std::move(channel);
    event.name = std::move(name);
    // Parameters that are not a JSON object, such as null or a list, are replaced by an empty
    // object.
    event.parameters = parameters.is_object() ? std::move(parameters) : nlohmann::json::object();
    event.time = WallClock();
    queue->Push(std::move(event));
}

void CSAnalyticsSender::Awake()
{
    if (!ClaimInstance(this))
        return;
    auto& slot = engine::RunState::Current().Get<QueueSlot>();
    // A queue already in the slot is kept, so a sender that wakes later in the same run does not
    // replace the waiting events.
    if (!slot.queue) {
        auto const& dir = GetWorld().DataDirectory();
        size_t const limit = CSRequestManager::Instance() ? CSRequestManager::Instance()->settings.analyticsQueueLimit : 200000;
        slot.queue = std::make_unique<AnalyticsQueue>(dir.empty() ? std::filesystem::path {} : dir / AnalyticsQueue::kFileName, limit);
        if (slot.queue->Size() > 0)
            LOG_INFO("Analytics: ", slot.queue->Size(), " events from an earlier run wait to be sent");
    }
}

void CSAnalyticsSender::Update()
{
    auto* queue = Queue();
    auto* requests = CSRequestManager::Instance();
    if (!queue || queue->Size() == 0 || !requests || !requests->IsOnline() || _sending || _registering)
        return;
    if (GetWorld().GetTime().unscaledTime < _nextTry)
        return;
    auto const token = requests->apiToken();
    if (!token || token->empty()) {
        // Set before the call, because Request runs the callback at once when it has no HTTP
        // client; set afterwards, the flag would stay true and stop Update for good.
        _registering = true;
        protocol::CSLoginData guest;
        guest.type = std::string(protocol::LoginTypeName(protocol::LoginType::guest));
        engine::Handle<CSAnalyticsSender> self(this);
        requests->SendUserInfo(guest, [self](std::optional<std::string> const& answer) {
            auto* sender = self.Get();
            if (!sender)
                return;
            sender->_registering = false;
            // SendData stores a received token before it calls back, so reading it again shows
            // whether the registration worked.
            auto const now = CSRequestManager::Instance() ? CSRequestManager::Instance()->apiToken() : std::nullopt;
            if (!answer || !now || now->empty())
                sender->Failed("no token from loginUser");
        });
        return;
    }
    SendBatch();
}

void CSAnalyticsSender::SendBatch()
{
    auto* requests = CSRequestManager::Instance();
    auto* queue = Queue();
    protocol::AnalyticsBatch batch;
    batch.events = queue->Front(static_cast<size_t>(requests->settings.analyticsBatch));
    // The callback confirms this number and not the queue's size, since Enqueue may add events
    // while the call is open.
    size_t const count = batch.events.size();
    _sending = true;
    engine::Handle<CSAnalyticsSender> self(this);
    requests->GetDataViaPost(
        std::string(protocol::analytics), protocol::ToJson(batch).dump(), [self, count](std::optional<std::string> const& answer) {
            auto* sender = self.Get();
            if (!sender)
                return;
            sender->_sending = false;
            auto const json = answer ? nlohmann::json::parse(*answer, nullptr, false) : nlohmann::json();
            // A missing count reads as -1, which no batch size equals, so it fails like a wrong
            // one.
            if (!json.is_object() || json.value("accepted", -1) != static_cast<int>(count)) {
                sender->Failed(answer ? "an answer that does not confirm the batch" : "no answer");
                return;
            }
            if (auto* q = Queue())
                q->Confirm(count);
            sender->_wait = 0;
            sender->_nextTry = 0;
        });
}

void CSAnalyticsSender::Failed(std::string const& why)
{
    auto* requests = CSRequestManager::Instance();
    double const low = requests ? requests->settings.analyticsRetryMin : 2;
    double const high = requests ? requests->settings.analyticsRetryMax : 300;
    // With 2 and 300, failures in a row wait 2, 4, 8 and so on to 256, then 300 seconds.
    _wait = _wait <= 0 ? low : std::min(high, _wait * 2);
    _nextTry = GetWorld().GetTime().unscaledTime + _wait;
    LOG_WARNING("Analytics upload failed (", why, "); ", Queue() ? Queue()->Size() : 0, " events wait, next try in ", _wait, " s");
}
