#include "engine/time/Scheduler.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace engine {

Scheduler::~Scheduler()
{
    for (auto& task : _tasks)
        if (task.routine)
            task.routine.destroy();
}

TaskId Scheduler::Allocate()
{
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<uint32_t>(_tasks.size());
        _tasks.push_back({});
    }
    Task& task = _tasks[index];
    task.alive = true;
    return { index, task.generation };
}

Scheduler::Task* Scheduler::Lookup(TaskId id)
{
    if (id.IsNone() || id.index >= _tasks.size())
        return nullptr;
    Task& task = _tasks[id.index];
    return task.alive && task.generation == id.generation ? &task : nullptr;
}

void Scheduler::Free(uint32_t index)
{
    Task& task = _tasks[index];
    if (task.routine)
        task.routine.destroy();
    uint32_t generation = task.generation + 1;
    if (generation == 0)
        generation = 1;
    task = Task {};
    task.generation = generation;
    _free.push_back(index);
}

TaskId Scheduler::After(float seconds, std::function<void()> call, CallOptions options)
{
    TaskId const id = Allocate();
    Task& task = _tasks[id.index];
    task.call = std::move(call);
    task.ignoreTimeScale = options.ignoreTimeScale;
    task.hasOwner = options.owner != nullptr;
    task.owner = options.owner ? options.owner->Id() : ObjectId {};
    auto const& time = _world.GetTime();
    task.due = (options.ignoreTimeScale ? time.unscaledTime : time.time) + static_cast<double>(seconds);
    return id;
}

TaskId Scheduler::Every(float interval, std::function<void()> call, CallOptions options)
{
    TaskId const id = After(interval, std::move(call), options);
    _tasks[id.index].interval = interval > 0 ? interval : 1e-6f;
    return id;
}

void Scheduler::Cancel(TaskId id)
{
    Task* task = Lookup(id);
    if (!task)
        return;
    if (task->running) {
        // Freed when its call returns; the routine frame is still on the stack.
        task->alive = false;
        return;
    }
    Free(id.index);
}

bool Scheduler::IsPending(TaskId id) const
{
    if (id.IsNone() || id.index >= _tasks.size())
        return false;
    auto const& task = _tasks[id.index];
    return task.alive && task.generation == id.generation;
}

size_t Scheduler::PendingCount() const
{
    size_t n = 0;
    for (auto const& task : _tasks)
        n += task.alive ? 1 : 0;
    return n;
}

TaskId Scheduler::StartRoutine(Component& owner, Routine routine) { return StartRoutine(std::move(routine), &owner); }

TaskId Scheduler::StartRoutine(Routine routine, const Object* owner)
{
    if (!routine.IsValid())
        return {};
    TaskId const id = Allocate();
    {
        Task& task = _tasks[id.index];
        task.routine = routine.Release();
        task.routine.promise().leaf = task.routine;
        task.hasOwner = owner != nullptr;
        task.owner = owner ? owner->Id() : ObjectId {};
    }
    // ResumeRoutine may allocate (a routine starting another), so re-find the task after.
    if (!ResumeRoutine(_tasks[id.index]))
        Free(id.index);
    return IsPending(id) ? id : TaskId {};
}

void Scheduler::StopRoutinesOf(const Component& owner)
{
    for (uint32_t i = 1; i < _tasks.size(); ++i) {
        Task& task = _tasks[i];
        if (task.alive && task.routine && task.hasOwner && task.owner == owner.Id())
            Cancel({ i, task.generation });
    }
}

bool Scheduler::ResumeRoutine(Task& task)
{
    // Returns false when the routine has finished.
    auto root = task.routine;
    auto& promise = root.promise();
    promise.wait = Routine::WaitKind::None;
    uint32_t const index = static_cast<uint32_t>(&task - _tasks.data());
    _tasks[index].running = true;
    promise.leaf.resume();
    Task& after = _tasks[index];
    after.running = false;
    if (promise.finished || root.done())
        return false;
    if (promise.freshWait) {
        promise.freshWait = false;
        auto const& time = _world.GetTime();
        if (promise.wait == Routine::WaitKind::Seconds)
            promise.waitUntil += time.time;
        else if (promise.wait == Routine::WaitKind::RealSeconds)
            promise.waitUntil += time.unscaledTime;
        else if (promise.wait == Routine::WaitKind::Frame)
            promise.waitUntil = static_cast<double>(time.frameCount);
    }
    return after.alive;
}

bool Scheduler::WaitOver(Task const& task) const
{
    auto const& promise = task.routine.promise();
    auto const& time = _world.GetTime();
    switch (promise.wait) {
    case Routine::WaitKind::None: return true;
    case Routine::WaitKind::Frame: return static_cast<double>(time.frameCount) > promise.waitUntil;
    case Routine::WaitKind::Seconds: return time.time >= promise.waitUntil;
    case Routine::WaitKind::RealSeconds: return time.unscaledTime >= promise.waitUntil;
    case Routine::WaitKind::Until: return !promise.predicate || promise.predicate();
    }
    return true;
}

void Scheduler::Tick()
{
    auto const& time = _world.GetTime();
    size_t const count = _tasks.size(); // tasks added during the pass wait for the next frame
    for (uint32_t i = 1; i < count; ++i) {
        if (!_tasks[i].alive || _tasks[i].running)
            continue;
        if (_tasks[i].hasOwner && Object::Resolve(_tasks[i].owner) == nullptr) {
            Free(i);
            continue;
        }
        if (_tasks[i].routine) {
            bool ready = false;
            try {
                ready = WaitOver(_tasks[i]);
            } catch (const std::exception& e) {
                LOG_ERROR("routine wait condition threw: ", e.what());
                Free(i);
                continue;
            }
            if (ready && !ResumeRoutine(_tasks[i]))
                Free(i);
            continue;
        }
        double const now = _tasks[i].ignoreTimeScale ? time.unscaledTime : time.time;
        if (now < _tasks[i].due)
            continue;
        uint32_t const generation = _tasks[i].generation;
        std::function<void()> call = _tasks[i].interval > 0 ? _tasks[i].call : std::move(_tasks[i].call);
        _tasks[i].running = true;
        try {
            if (call)
                call();
        } catch (const std::exception& e) {
            LOG_ERROR("delayed call threw: ", e.what());
        } catch (...) {
            LOG_ERROR("delayed call threw an unknown exception");
        }
        Task& task = _tasks[i];
        task.running = false;
        if (task.generation != generation)
            continue;
        if (task.alive && task.interval > 0) {
            task.due += task.interval;
            if (task.due <= now)
                task.due = now + task.interval;
        } else {
            Free(i);
        }
    }
}

} // namespace engine
