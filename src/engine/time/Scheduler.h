#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Forward.h"
#include "engine/time/Routine.h"
#include "engine/time/TaskId.h"

#include <functional>
#include <vector>

namespace engine {

struct CallOptions {
    // The call is dropped silently if this object is gone when it falls due.
    const Object* owner = nullptr;
    bool ignoreTimeScale = false;
};

// Delayed calls and routines of one world, run once per frame after Update. A call made due
// during its own frame runs on the next one; cancelling is idempotent and safe from inside
// the call itself.
class Scheduler {
public:
    explicit Scheduler(World& world)
        : _world(world)
    {
    }
    ~Scheduler();

    TaskId After(float seconds, std::function<void()> call, CallOptions options = {});
    // Repeats every interval seconds until cancelled (or its owner dies).
    TaskId Every(float interval, std::function<void()> call, CallOptions options = {});
    void Cancel(TaskId id);
    bool IsPending(TaskId id) const;

    // Runs the routine up to its first wait. It stops with the component (disabled or gone).
    TaskId StartRoutine(Component& owner, Routine routine);
    // A routine owned by no component (services keep theirs alive themselves).
    TaskId StartRoutine(Routine routine, const Object* owner = nullptr);
    void StopRoutine(TaskId id) { Cancel(id); }
    void StopRoutinesOf(const Component& owner);

    size_t PendingCount() const;
    void Tick();

private:
    struct Task {
        uint32_t generation = 1;
        bool alive = false;
        bool running = false; // inside its own call right now
        ObjectId owner;
        bool hasOwner = false;
        bool ignoreTimeScale = false;
        double due = 0;
        float interval = 0; // > 0: repeating call
        std::function<void()> call;
        Routine::Handle routine;
    };

    TaskId Allocate();
    Task* Lookup(TaskId id);
    void Free(uint32_t index);
    bool ResumeRoutine(Task& task);
    bool WaitOver(Task const& task) const;

    World& _world;
    std::vector<Task> _tasks { Task {} }; // slot 0 is never used
    std::vector<uint32_t> _free;
};

} // namespace engine
