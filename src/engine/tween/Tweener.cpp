#include "engine/tween/Tweener.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Fadeable.h"

#include <algorithm>
#include <memory>

namespace engine {

namespace {

template<typename Fn>
void Guarded(Fn&& fn, char const* what)
{
    try {
        fn();
    } catch (const std::exception& e) {
        LOG_ERROR("tween ", what, " threw: ", e.what());
    } catch (...) {
        LOG_ERROR("tween ", what, " threw an unknown exception");
    }
}

} // namespace

// --- builders ------------------------------------------------------------------------------

#define TWEEN_OR_SELF                                                                                                                      \
    auto* tween = _tweener->Lookup(_id);                                                                                                   \
    if (!tween)                                                                                                                            \
    return *this

TweenBuilder& TweenBuilder::SetEase(Ease ease, float overshoot)
{
    TWEEN_OR_SELF;
    tween->ease = ease;
    tween->overshoot = overshoot;
    return *this;
}

TweenBuilder& TweenBuilder::SetDelay(float seconds)
{
    TWEEN_OR_SELF;
    tween->delay = std::max(0.0f, seconds);
    tween->delayLeft = tween->delay;
    if (tween->parent)
        if (auto* sequence = &_tweener->_tweens[tween->parent]; sequence->alive)
            _tweener->RecomputeSequenceDuration(*sequence);
    return *this;
}

TweenBuilder& TweenBuilder::SetLoops(int loops, LoopType type)
{
    TWEEN_OR_SELF;
    tween->loops = loops == 0 ? 1 : loops;
    tween->loopType = type;
    return *this;
}

TweenBuilder& TweenBuilder::SetIgnoreTimeScale(bool ignore)
{
    TWEEN_OR_SELF;
    tween->ignoreTimeScale = ignore;
    return *this;
}

TweenBuilder& TweenBuilder::SetTarget(const Object* target)
{
    TWEEN_OR_SELF;
    tween->hasTarget = target != nullptr;
    tween->target = target ? target->Id() : ObjectId {};
    return *this;
}

TweenBuilder& TweenBuilder::SetId(std::string id)
{
    TWEEN_OR_SELF;
    tween->id = std::move(id);
    return *this;
}

TweenBuilder& TweenBuilder::OnStart(std::function<void()> callback)
{
    TWEEN_OR_SELF;
    tween->onStart = std::move(callback);
    return *this;
}

TweenBuilder& TweenBuilder::OnUpdate(std::function<void()> callback)
{
    TWEEN_OR_SELF;
    tween->onUpdate = std::move(callback);
    return *this;
}

TweenBuilder& TweenBuilder::OnComplete(std::function<void()> callback)
{
    TWEEN_OR_SELF;
    tween->onComplete = std::move(callback);
    return *this;
}

#undef TWEEN_OR_SELF

SequenceBuilder& SequenceBuilder::Append(TweenId child)
{
    if (auto* sequence = _tweener->Lookup(_id)) {
        float const at = sequence->sequenceEnd;
        _tweener->AdoptIntoSequence(*sequence, _id.index, child, at);
        _tweener->_tweens[_id.index].lastAppendStart = at;
    }
    return *this;
}

SequenceBuilder& SequenceBuilder::Join(TweenId child)
{
    if (auto* sequence = _tweener->Lookup(_id))
        _tweener->AdoptIntoSequence(*sequence, _id.index, child, sequence->lastAppendStart);
    return *this;
}

SequenceBuilder& SequenceBuilder::Insert(float at, TweenId child)
{
    if (auto* sequence = _tweener->Lookup(_id))
        _tweener->AdoptIntoSequence(*sequence, _id.index, child, std::max(0.0f, at));
    return *this;
}

SequenceBuilder& SequenceBuilder::AppendInterval(float seconds)
{
    if (auto* sequence = _tweener->Lookup(_id)) {
        sequence->sequenceEnd += std::max(0.0f, seconds);
        sequence->duration = sequence->sequenceEnd;
    }
    return *this;
}

SequenceBuilder& SequenceBuilder::AppendCallback(std::function<void()> callback)
{
    if (auto* sequence = _tweener->Lookup(_id))
        sequence->entries.push_back({ 0, 0, sequence->sequenceEnd, std::move(callback), false });
    return *this;
}

SequenceBuilder& SequenceBuilder::InsertCallback(float at, std::function<void()> callback)
{
    if (auto* sequence = _tweener->Lookup(_id)) {
        sequence->entries.push_back({ 0, 0, std::max(0.0f, at), std::move(callback), false });
        sequence->sequenceEnd = std::max(sequence->sequenceEnd, at);
        sequence->duration = sequence->sequenceEnd;
    }
    return *this;
}

// --- storage -------------------------------------------------------------------------------

Tweener::~Tweener() = default;

TweenId Tweener::Allocate()
{
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<uint32_t>(_tweens.size());
        _tweens.push_back({});
    }
    Tween& tween = _tweens[index];
    tween.alive = true;
    tween.fresh = _tickDepth > 0;
    return { index, tween.generation };
}

Tweener::Tween* Tweener::Lookup(TweenId id)
{
    if (id.IsNone() || id.index >= _tweens.size())
        return nullptr;
    Tween& tween = _tweens[id.index];
    return tween.alive && !tween.dead && tween.generation == id.generation ? &tween : nullptr;
}

Tweener::Tween const* Tweener::Lookup(TweenId id) const { return const_cast<Tweener*>(this)->Lookup(id); }

void Tweener::Kill(uint32_t index)
{
    Tween& tween = _tweens[index];
    if (!tween.alive || tween.dead)
        return;
    tween.dead = true;
    if (tween.isSequence)
        for (auto const& entry : tween.entries)
            if (!entry.callback && entry.index < _tweens.size() && _tweens[entry.index].generation == entry.generation)
                Kill(entry.index);
    if (_tickDepth > 0) {
        _toFree.push_back(index);
        return;
    }
    uint32_t generation = tween.generation + 1;
    if (generation == 0)
        generation = 1;
    tween = Tween {};
    tween.generation = generation;
    _free.push_back(index);
}

TweenBuilder Tweener::Custom(float duration, std::function<void()> capture, std::function<void(float)> apply)
{
    TweenId const id = Allocate();
    Tween& tween = _tweens[id.index];
    tween.duration = std::max(0.0f, duration);
    tween.capture = std::move(capture);
    tween.apply = std::move(apply);
    return { *this, id };
}

// --- factories -----------------------------------------------------------------------------

TweenBuilder Tweener::Value(float from, float to, float duration, std::function<void(float)> onValue)
{
    return Custom(duration, nullptr, [from, to, onValue = std::move(onValue)](float t) { onValue(Lerp(from, to, t)); });
}

TweenBuilder Tweener::Value(double from, double to, float duration, std::function<void(double)> onValue)
{
    return Custom(
        duration, nullptr, [from, to, onValue = std::move(onValue)](float t) { onValue(from + (to - from) * static_cast<double>(t)); });
}

TweenBuilder Tweener::Value(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> onValue)
{
    return Custom(duration, nullptr, [from, to, onValue = std::move(onValue)](float t) { onValue(Vec3::Lerp(from, to, t)); });
}

TweenBuilder Tweener::Wait(float seconds, std::function<void()> onComplete)
{
    auto builder = Custom(seconds, nullptr, nullptr);
    builder.SetEase(Ease::Linear).OnComplete(std::move(onComplete));
    return builder;
}

TweenBuilder Tweener::Track(GameObject& target, float duration, std::function<void()> capture, std::function<void(float)> apply)
{
    auto builder = Custom(duration, std::move(capture), std::move(apply));
    builder.SetTarget(&target);
    return builder;
}

TweenBuilder Tweener::Move(GameObject& target, Vec3 to, float duration)
{
    auto from = std::make_shared<Vec3>();
    Handle<GameObject> h(&target);
    return Track(
        target, duration,
        [h, from] {
            if (auto* o = h.Get())
                *from = o->Rect().LocalPosition();
        },
        [h, from, to](float t) {
            if (auto* o = h.Get())
                o->Rect().SetLocalPosition(Vec3::Lerp(*from, to, t));
        });
}

TweenBuilder Tweener::MoveX(GameObject& target, float to, float duration)
{
    auto from = std::make_shared<float>();
    Handle<GameObject> h(&target);
    return Track(
        target, duration,
        [h, from] {
            if (auto* o = h.Get())
                *from = o->Rect().LocalPosition().x;
        },
        [h, from, to](float t) {
            if (auto* o = h.Get())
                o->Rect().SetLocalPositionX(Lerp(*from, to, t));
        });
}

TweenBuilder Tweener::MoveY(GameObject& target, float to, float duration)
{
    auto from = std::make_shared<float>();
    Handle<GameObject> h(&target);
    return Track(
        target, duration,
        [h, from] {
            if (auto* o = h.Get())
                *from = o->Rect().LocalPosition().y;
        },
        [h, from, to](float t) {
            if (auto* o = h.Get())
                o->Rect().SetLocalPositionY(Lerp(*from, to, t));
        });
}

TweenBuilder Tweener::MoveWorld(GameObject& target, Vec3 to, float duration)
{
    auto from = std::make_shared<Vec3>();
    Handle<GameObject> h(&target);
    return Track(
        target, duration,
        [h, from] {
            if (auto* o = h.Get())
                *from = o->Rect().Position();
        },
        [h, from, to](float t) {
            if (auto* o = h.Get())
                o->Rect().SetPosition(Vec3::Lerp(*from, to, t));
        });
}

TweenBuilder Tweener::AnchorPos(GameObject& target, Vec2 to, float duration)
{
    auto from = std::make_shared<Vec2>();
    Handle<GameObject> h(&target);
    return Track(
        target, duration,
        [h, from] {
            if (auto* o = h.Get())
                *from = o->Rect().anchoredPosition;
        },
        [h, from, to](float t) {
            if (auto* o = h.Get())
                o->Rect().anchoredPosition = Vec2::Lerp(*from, to, t);
        });
}

TweenBuilder Tweener::Scale(GameObject& target, Vec2 to, float duration)
{
    auto from = std::make_shared<Vec2>();
    Handle<GameObject> h(&target);
    return Track(
        target, duration,
        [h, from] {
            if (auto* o = h.Get())
                *from = o->Rect().localScale;
        },
        [h, from, to](float t) {
            if (auto* o = h.Get())
                o->Rect().localScale = Vec2::Lerp(*from, to, t);
        });
}

TweenBuilder Tweener::Rotate(GameObject& target, float to, float duration)
{
    auto from = std::make_shared<float>();
    Handle<GameObject> h(&target);
    return Track(
        target, duration,
        [h, from] {
            if (auto* o = h.Get())
                *from = o->Rect().localRotation;
        },
        [h, from, to](float t) {
            if (auto* o = h.Get())
                o->Rect().localRotation = Lerp(*from, to, t);
        });
}

TweenBuilder Tweener::Size(GameObject& target, Vec2 to, float duration)
{
    auto from = std::make_shared<Vec2>();
    Handle<GameObject> h(&target);
    return Track(
        target, duration,
        [h, from] {
            if (auto* o = h.Get())
                *from = o->Rect().Size();
        },
        [h, from, to](float t) {
            if (auto* o = h.Get())
                o->Rect().SetSize(Vec2::Lerp(*from, to, t));
        });
}

TweenBuilder Tweener::PunchScale(GameObject& target, Vec2 punch, float duration, int vibrato, float elasticity)
{
    auto from = std::make_shared<Vec2>();
    Handle<GameObject> h(&target);
    auto builder = Track(
        target, duration,
        [h, from] {
            if (auto* o = h.Get())
                *from = o->Rect().localScale;
        },
        [h, from, punch, vibrato, elasticity](float t) {
            if (auto* o = h.Get())
                o->Rect().localScale = *from + punch * PunchFactor(t, vibrato, elasticity);
        });
    builder.SetEase(Ease::Linear);
    return builder;
}

TweenBuilder Tweener::PunchPosition(GameObject& target, Vec2 punch, float duration, int vibrato, float elasticity)
{
    auto from = std::make_shared<Vec3>();
    Handle<GameObject> h(&target);
    auto builder = Track(
        target, duration,
        [h, from] {
            if (auto* o = h.Get())
                *from = o->Rect().LocalPosition();
        },
        [h, from, punch, vibrato, elasticity](float t) {
            if (auto* o = h.Get())
                o->Rect().SetLocalPosition(*from + Vec3(punch * PunchFactor(t, vibrato, elasticity)));
        });
    builder.SetEase(Ease::Linear);
    return builder;
}

TweenBuilder Tweener::PunchRotation(GameObject& target, float punch, float duration, int vibrato, float elasticity)
{
    auto from = std::make_shared<float>();
    Handle<GameObject> h(&target);
    auto builder = Track(
        target, duration,
        [h, from] {
            if (auto* o = h.Get())
                *from = o->Rect().localRotation;
        },
        [h, from, punch, vibrato, elasticity](float t) {
            if (auto* o = h.Get())
                o->Rect().localRotation = *from + punch * PunchFactor(t, vibrato, elasticity);
        });
    builder.SetEase(Ease::Linear);
    return builder;
}

TweenBuilder Tweener::Fade(Fadeable& target, float to, float duration)
{
    auto* object = dynamic_cast<Object*>(&target);
    auto from = std::make_shared<float>();
    ObjectId const id = object ? object->Id() : ObjectId {};
    Fadeable* raw = &target;
    // Resolve the object before touching the interface: the target may be gone.
    auto alive = [id] { return !id.IsNone() && Object::Resolve(id) != nullptr; };
    auto builder = Custom(
        duration,
        [alive, raw, from] {
            if (alive())
                *from = raw->Alpha();
        },
        [alive, raw, from, to](float t) {
            if (alive())
                raw->SetAlpha(Lerp(*from, to, t));
        });
    builder.SetTarget(object);
    return builder;
}

TweenBuilder Tweener::ColorTo(Colorable& target, Color to, float duration)
{
    auto* object = dynamic_cast<Object*>(&target);
    auto from = std::make_shared<Color>();
    ObjectId const id = object ? object->Id() : ObjectId {};
    Colorable* raw = &target;
    auto alive = [id] { return !id.IsNone() && Object::Resolve(id) != nullptr; };
    auto builder = Custom(
        duration,
        [alive, raw, from] {
            if (alive())
                *from = raw->GetColor();
        },
        [alive, raw, from, to](float t) {
            if (alive())
                raw->SetColor(Color::Lerp(*from, to, t));
        });
    builder.SetTarget(object);
    return builder;
}

SequenceBuilder Tweener::Sequence()
{
    TweenId const id = Allocate();
    Tween& tween = _tweens[id.index];
    tween.isSequence = true;
    tween.ease = Ease::Linear;
    return { *this, id };
}

float Tweener::SlotLength(Tween const& tween) const
{
    float const loops = tween.loops < 0 ? 1.0f : static_cast<float>(tween.loops);
    return tween.delay + tween.duration * loops;
}

void Tweener::RecomputeSequenceDuration(Tween& sequence)
{
    float end = sequence.sequenceEnd;
    for (auto const& entry : sequence.entries) {
        if (entry.callback) {
            end = std::max(end, entry.start);
            continue;
        }
        auto const& child = _tweens[entry.index];
        if (child.generation == entry.generation)
            end = std::max(end, entry.start + SlotLength(child));
    }
    sequence.sequenceEnd = std::max(sequence.sequenceEnd, end);
    sequence.duration = end;
}

void Tweener::AdoptIntoSequence(Tween& sequence, uint32_t sequenceIndex, TweenId childId, float at)
{
    Tween* child = Lookup(childId);
    if (!child || childId.index == sequenceIndex || child->parent) {
        LOG_WARNING("Sequence: tween cannot be added (gone, itself, or already in a sequence)");
        return;
    }
    child->parent = sequenceIndex;
    sequence.entries.push_back({ childId.index, childId.generation, at, nullptr, false });
    sequence.sequenceEnd = std::max(sequence.sequenceEnd, at + SlotLength(*child));
    sequence.duration = sequence.sequenceEnd;
}

// --- control -------------------------------------------------------------------------------

void Tweener::Cancel(TweenId id)
{
    if (Lookup(id))
        Kill(id.index);
}

void Tweener::Cancel(std::string_view id)
{
    for (uint32_t i = 1; i < _tweens.size(); ++i)
        if (_tweens[i].alive && !_tweens[i].dead && _tweens[i].id == id)
            Kill(i);
}

void Tweener::CancelAll(const Object* target)
{
    if (!target)
        return;
    ObjectId const id = target->Id();
    for (uint32_t i = 1; i < _tweens.size(); ++i)
        if (_tweens[i].alive && !_tweens[i].dead && _tweens[i].hasTarget && _tweens[i].target == id)
            Kill(i);
}

bool Tweener::IsActive(TweenId id) const { return Lookup(id) != nullptr; }

size_t Tweener::ActiveCount() const
{
    size_t n = 0;
    for (auto const& tween : _tweens)
        n += tween.alive && !tween.dead ? 1 : 0;
    return n;
}

void Tweener::Complete(TweenId id)
{
    if (!Lookup(id))
        return;
    ++_tickDepth;
    Tween& tween = _tweens[id.index];
    if (!tween.captured) {
        tween.captured = true;
        if (tween.capture)
            Guarded(tween.capture, "capture");
    }
    bool const backwards = tween.loopType == LoopType::Yoyo && tween.loops > 0 && tween.loops % 2 == 0;
    ApplyAt(id.index, backwards ? 0.0f : 1.0f);
    Finish(id.index);
    --_tickDepth;
    if (_tickDepth == 0) {
        for (uint32_t index : _toFree) {
            Tween& t = _tweens[index];
            uint32_t generation = t.generation + 1;
            if (generation == 0)
                generation = 1;
            t = Tween {};
            t.generation = generation;
            _free.push_back(index);
        }
        _toFree.clear();
    }
}

// --- ticking -------------------------------------------------------------------------------

void Tweener::ApplyAt(uint32_t index, float local)
{
    Tween& tween = _tweens[index];
    if (!tween.isSequence) {
        if (tween.apply) {
            float const eased = Evaluate(tween.ease, local, tween.overshoot);
            auto& apply = tween.apply;
            Guarded([&] { apply(eased); }, "update");
        }
        return;
    }
    float const position = local * tween.duration;
    // Entries may be added by callbacks: index loop, re-read the sequence each time.
    for (size_t e = 0; e < _tweens[index].entries.size(); ++e) {
        Entry entry = _tweens[index].entries[e];
        if (entry.done || position < entry.start)
            continue;
        if (entry.callback) {
            _tweens[index].entries[e].done = true;
            Guarded(entry.callback, "sequence callback");
            if (_tweens[index].dead)
                return;
            continue;
        }
        if (entry.index >= _tweens.size() || _tweens[entry.index].generation != entry.generation || _tweens[entry.index].dead)
            continue;
        Tween& child = _tweens[entry.index];
        float const childTime = position - entry.start - child.delay;
        if (childTime < 0)
            continue;
        if (!child.started) {
            child.started = true;
            if (!child.captured) {
                child.captured = true;
                if (child.capture)
                    Guarded(child.capture, "capture");
            }
            if (_tweens[entry.index].onStart)
                Guarded(_tweens[entry.index].onStart, "start");
        }
        Tween& c = _tweens[entry.index];
        float const length = c.duration * static_cast<float>(c.loops < 0 ? 1 : c.loops);
        bool const finished = childTime >= length;
        float local2 = 1;
        if (c.duration > 0 && !finished) {
            float const loopTime = std::fmod(childTime, c.duration);
            int const loop = static_cast<int>(childTime / c.duration);
            local2 = loopTime / c.duration;
            if (c.loopType == LoopType::Yoyo && loop % 2 == 1)
                local2 = 1 - local2;
        } else if (finished && c.loopType == LoopType::Yoyo && c.loops > 0 && c.loops % 2 == 0) {
            local2 = 0;
        }
        ApplyAt(entry.index, local2);
        if (_tweens[entry.index].onUpdate)
            Guarded(_tweens[entry.index].onUpdate, "step");
        if (finished) {
            _tweens[index].entries[e].done = true;
            auto onComplete = std::move(_tweens[entry.index].onComplete);
            Kill(entry.index);
            if (onComplete)
                Guarded(onComplete, "completion");
            if (_tweens[index].dead)
                return;
        }
    }
}

void Tweener::Finish(uint32_t index)
{
    auto onComplete = std::move(_tweens[index].onComplete);
    Kill(index);
    if (onComplete)
        Guarded(onComplete, "completion");
}

void Tweener::Advance(uint32_t index, float dt)
{
    {
        Tween& tween = _tweens[index];
        if (tween.delayLeft > 0) {
            tween.delayLeft -= dt;
            if (tween.delayLeft > 0)
                return;
            dt = -tween.delayLeft;
            tween.delayLeft = 0;
        }
        if (!tween.started) {
            tween.started = true;
            if (!tween.captured) {
                tween.captured = true;
                if (tween.capture)
                    Guarded(tween.capture, "capture");
            }
            if (_tweens[index].onStart)
                Guarded(_tweens[index].onStart, "start");
            if (_tweens[index].dead)
                return;
        }
    }
    Tween& tween = _tweens[index];
    tween.elapsed += dt;
    bool finished = false;
    if (tween.duration <= 0) {
        finished = true;
    } else {
        while (tween.elapsed >= tween.duration) {
            if (tween.loops >= 0 && tween.loopIndex >= tween.loops - 1) {
                finished = true;
                break;
            }
            tween.elapsed -= tween.duration;
            ++tween.loopIndex;
            if (tween.isSequence)
                for (auto& entry : tween.entries) {
                    entry.done = false;
                    if (!entry.callback && entry.index < _tweens.size() && _tweens[entry.index].generation == entry.generation)
                        _tweens[entry.index].started = false;
                }
        }
    }
    float local = finished ? 1.0f : tween.elapsed / tween.duration;
    if (tween.loopType == LoopType::Yoyo && tween.loopIndex % 2 == 1)
        local = 1 - local;
    ApplyAt(index, local);
    if (_tweens[index].dead)
        return;
    if (_tweens[index].onUpdate) {
        Guarded(_tweens[index].onUpdate, "step");
        if (_tweens[index].dead)
            return;
    }
    if (finished)
        Finish(index);
}

void Tweener::Tick()
{
    auto const& time = _world.GetTime();
    ++_tickDepth;
    size_t const count = _tweens.size();
    for (uint32_t i = 1; i < count; ++i) {
        Tween& tween = _tweens[i];
        if (!tween.alive || tween.dead || tween.parent || tween.fresh)
            continue;
        if (tween.hasTarget && Object::Resolve(tween.target) == nullptr) {
            Kill(i); // its target is gone: end without a word
            continue;
        }
        Advance(i, tween.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
    }
    --_tickDepth;
    for (auto& tween : _tweens)
        tween.fresh = false;
    for (uint32_t index : _toFree) {
        Tween& t = _tweens[index];
        uint32_t generation = t.generation + 1;
        if (generation == 0)
            generation = 1;
        t = Tween {};
        t.generation = generation;
        _free.push_back(index);
    }
    _toFree.clear();
}

} // namespace engine
