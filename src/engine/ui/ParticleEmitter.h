#pragma once

#include "engine/core/Random.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Graphic.h"

#include <functional>
#include <vector>

namespace engine {

struct FloatRange {
    float min = 0;
    float max = 0;
};

enum class SimulationSpace { Local, World };

// A simple particle system drawn as textured quads. It emits a burst on Play and then rate
// per second for duration seconds (again and again when looping); every particle lives a
// lifetime from its range, starts with a speed inside a cone around direction, falls with
// gravity and blends from its start to its end size and colour. With a target (flying coins)
// each particle instead travels from where it was born to the target's world point over its
// lifetime, on a curve its start velocity bends. onComplete runs once when a played emitter
// has stopped emitting and its last particle is gone.
//
// Randomness is its own generator, seeded with one draw from the world's source on the first
// Play (or from seed when that is not 0), so the same world seed gives the same particles and
// a busy effect takes nothing else from the world's sequence.
class ParticleEmitter : public Graphic {
public:
    ParticleEmitter() { raycastTarget = false; }

    SpritePtr sprite;
    bool playOnAwake = true; // plays at its first frame unless played already
    int burstCount = 0;
    float rate = 10;
    float duration = 1;
    bool looping = false;
    FloatRange lifetime { 1, 1 };
    FloatRange speed { 100, 100 };
    float direction = 90; // degrees counter-clockwise from +x: up
    float spread = 30;    // the cone's full angle, degrees
    float spawnRadius = 0;
    Vec2 gravity { 0, 0 };
    FloatRange startSize { 16, 16 };
    float endSizeScale = 1;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    FloatRange startRotation { 0, 0 };
    FloatRange rotationSpeed { 0, 0 }; // degrees per second
    SimulationSpace space = SimulationSpace::Local;
    size_t maxParticles = 500;
    bool ignoreTimeScale = false;
    uint64_t seed = 0;
    Ease targetEase = Ease::InOutSine; // progress along the curve to the target

    std::function<void()> onComplete;
    // Target mode: one call per particle reaching the target.
    std::function<void()> onParticleArrived;

    void Play();
    // Stops emitting; the live particles play out unless cleared.
    void Stop(bool clear = false);
    void Emit(int count);
    void SetTarget(Vec2 world);
    void ClearTarget() { _hasTarget = false; }
    bool HasTarget() const { return _hasTarget; }

    bool IsEmitting() const { return _emitting; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return _emitting || !_particles.empty(); }
    size_t ParticleCount() const { return _particles.size(); }

    void Draw(DrawContext& context) override;

protected:
    void Start() override;
    void Update() override;

private:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        Vec2 origin; // target mode: start and bend of the curve
        Vec2 control;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        float rotation = 0;
        float spin = 0;
    };

    void EnsureSeeded();
    void Simulate(float dt);
    void FinishIfDone();
    bool WorldPositions() const { return space == SimulationSpace::World || _hasTarget; }

    Random _random;
    bool _seeded = false;
    bool _played = false;
    bool _emitting = false;
    bool _completionDue = false;
    float _time = 0;
    float _emitDebt = 0;
    bool _hasTarget = false;
    Vec2 _target;
    std::vector<Particle> _particles;
    std::vector<Vertex> _vertices;
};

} // namespace engine
