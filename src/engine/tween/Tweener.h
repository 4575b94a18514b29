#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Forward.h"
#include "engine/time/TaskId.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Fadeable;
class Colorable;
class Tweener;

using TweenId = TaskId;

enum class LoopType { Restart, Yoyo };

// Configures a tween right after it is made; every setter returns the builder. The tween
// starts on the next tick of its world.
class TweenBuilder {
public:
    TweenBuilder(Tweener& tweener, TweenId id)
        : _tweener(&tweener)
        , _id(id)
    {
    }

    TweenBuilder& SetEase(Ease ease, float overshoot = 1.70158f);
    TweenBuilder& SetDelay(float seconds);
    // loops -1 repeats forever; Yoyo plays every other loop backwards.
    TweenBuilder& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenBuilder& SetIgnoreTimeScale(bool ignore = true);
    // The tween ends silently when this object is gone; CancelAll(target) ends it too.
    TweenBuilder& SetTarget(const Object* target);
    TweenBuilder& SetId(std::string id);
    TweenBuilder& OnStart(std::function<void()> callback);
    TweenBuilder& OnUpdate(std::function<void()> callback);
    TweenBuilder& OnComplete(std::function<void()> callback);

    TweenId Id() const { return _id; }
    operator TweenId() const { return _id; }

protected:
    Tweener* _tweener;
    TweenId _id;
};

// Tweens placed on one timeline. Appended tweens stop ticking on their own.
class SequenceBuilder : public TweenBuilder {
public:
    using TweenBuilder::TweenBuilder;

    SequenceBuilder& Append(TweenId tween);
    SequenceBuilder& Join(TweenId tween); // starts with the last appended one
    SequenceBuilder& Insert(float at, TweenId tween);
    SequenceBuilder& AppendInterval(float seconds);
    SequenceBuilder& AppendCallback(std::function<void()> callback);
    SequenceBuilder& InsertCallback(float at, std::function<void()> callback);
};

// Tweens of one world: values over time with eases, delays, loops and sequences, ticked once
// per frame after the delayed calls. A cancelled tween never runs its completion callback
// (Complete() does). Cancel is safe with 0, a stale id, or from the tween's own callback.
class Tweener {
public:
    explicit Tweener(World& world)
        : _world(world)
    {
    }
    ~Tweener();
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    // The building block: capture runs once when the tween first starts (after its delay),
    // apply gets the eased progress.
    TweenBuilder Custom(float duration, std::function<void()> capture, std::function<void(float)> apply);

    TweenBuilder Value(float from, float to, float duration, std::function<void(float)> onValue);
    TweenBuilder Value(double from, double to, float duration, std::function<void(double)> onValue);
    TweenBuilder Value(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> onValue);
    // A tween that only waits: a delayed call that shares the tween ids.
    TweenBuilder Wait(float seconds, std::function<void()> onComplete);

    // Transform tweens run from the value at their start to the target; local space.
    TweenBuilder Move(GameObject& target, Vec3 toLocal, float duration);
    TweenBuilder MoveX(GameObject& target, float toLocalX, float duration);
    TweenBuilder MoveY(GameObject& target, float toLocalY, float duration);
    TweenBuilder MoveWorld(GameObject& target, Vec3 toWorld, float duration);
    TweenBuilder AnchorPos(GameObject& target, Vec2 toAnchored, float duration);
    TweenBuilder Scale(GameObject& target, Vec2 to, float duration);
    TweenBuilder Scale(GameObject& target, float to, float duration) { return Scale(target, Vec2 { to, to }, duration); }
    TweenBuilder Rotate(GameObject& target, float toDegrees, float duration);
    TweenBuilder Size(GameObject& target, Vec2 to, float duration);
    TweenBuilder PunchScale(GameObject& target, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1);
    TweenBuilder PunchPosition(GameObject& target, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1);
    TweenBuilder PunchRotation(GameObject& target, float punchDegrees, float duration, int vibrato = 10, float elasticity = 1);
    // target must be a live Object too (a component); it becomes the tween's target.
    TweenBuilder Fade(Fadeable& target, float to, float duration);
    TweenBuilder ColorTo(Colorable& target, Color to, float duration);

    SequenceBuilder Sequence();

    void Cancel(TweenId id);
    void Cancel(std::string_view id);
    void CancelAll(const Object* target);
    // Jumps to the end, applies the final value and runs the completion callback.
    void Complete(TweenId id);
    bool IsActive(TweenId id) const;
    size_t ActiveCount() const;

    void Tick();

private:
    friend class TweenBuilder;
    friend class SequenceBuilder;

    struct Entry {
        uint32_t index = 0;
        uint32_t generation = 0;
        float start = 0;
        std::function<void()> callback; // a callback entry when set
        bool done = false;
    };

    struct Tween {
        uint32_t generation = 1;
        bool alive = false;
        bool dead = false;   // cancelled or finished, freed at the end of the tick
        uint32_t parent = 0; // owning sequence
        ObjectId target;
        bool hasTarget = false;
        std::string id;
        float duration = 0;
        float delay = 0;
        float delayLeft = 0;
        float elapsed = 0;
        int loops = 1;
        int loopIndex = 0;
        LoopType loopType = LoopType::Restart;
        Ease ease = Ease::OutQuad;
        float overshoot = 1.70158f;
        bool ignoreTimeScale = false;
        bool started = false;
        bool captured = false;
        bool isSequence = false;
        bool fresh = false; // made during a tick: starts on the next one
        std::function<void()> capture;
        std::function<void(float)> apply;
        std::function<void()> onStart;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
        std::vector<Entry> entries; // sequences
        float sequenceEnd = 0;
        float lastAppendStart = 0;
    };

    TweenId Allocate();
    Tween* Lookup(TweenId id);
    Tween const* Lookup(TweenId id) const;
    void Kill(uint32_t index);
    void Advance(uint32_t index, float dt);
    void ApplyAt(uint32_t index, float local);
    void Finish(uint32_t index);
    void AdoptIntoSequence(Tween& sequence, uint32_t sequenceIndex, TweenId child, float at);
    float SlotLength(Tween const& tween) const;
    void RecomputeSequenceDuration(Tween& sequence);
    TweenBuilder Track(GameObject& target, float duration, std::function<void()> capture, std::function<void(float)> apply);

    World& _world;
    std::vector<Tween> _tweens { Tween {} }; // slot 0 is never used
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _toFree;
    int _tickDepth = 0;
};

} // namespace engine
