#include "engine/ui/ParticleEmitter.h"

#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kRadians = 3.14159265358979f / 180.0f;

float Pick(Random& random, FloatRange range) { return random.Range(range.min, range.max); }
} // namespace

void ParticleEmitter::EnsureSeeded()
{
    if (_seeded)
        return;
    _random.Seed(seed != 0 ? seed : GetWorld().Rng().NextU64());
    _seeded = true;
}

void ParticleEmitter::Start()
{
    if (playOnAwake && !_played)
        Play();
}

void ParticleEmitter::Play()
{
    EnsureSeeded();
    _played = true;
    _emitting = true;
    _completionDue = true;
    _time = 0;
    _emitDebt = 0;
    Emit(burstCount);
}

void ParticleEmitter::Stop(bool clear)
{
    _emitting = false;
    if (clear)
        _particles.clear();
}

void ParticleEmitter::SetTarget(Vec2 world)
{
    _target = world;
    _hasTarget = true;
}

void ParticleEmitter::Emit(int count)
{
    if (count <= 0)
        return;
    EnsureSeeded();
    bool const inWorld = WorldPositions();
    Affine const toWorld = inWorld ? Rect().LocalToWorld() : Affine {};
    for (int i = 0; i < count && _particles.size() < maxParticles; ++i) {
        Particle particle;
        // A fixed order of draws per particle keeps a seed's particles the same.
        float const angle = (direction + _random.Range(-spread * 0.5f, spread * 0.5f)) * kRadians;
        float const launch = Pick(_random, speed);
        Vec2 offset;
        if (spawnRadius > 0) {
            float const r = spawnRadius * std::sqrt(static_cast<float>(_random.Unit()));
            float const a = _random.Range(0.0f, 360.0f) * kRadians;
            offset = { r * std::cos(a), r * std::sin(a) };
        }
        particle.lifetime = std::max(1e-3f, Pick(_random, lifetime));
        particle.size = Pick(_random, startSize);
        particle.rotation = Pick(_random, startRotation);
        particle.spin = Pick(_random, rotationSpeed);
        Vec2 const velocity { std::cos(angle) * launch, std::sin(angle) * launch };
        if (inWorld) {
            particle.position = toWorld.Apply(offset);
            particle.velocity = { toWorld.a * velocity.x + toWorld.c * velocity.y, toWorld.b * velocity.x + toWorld.d * velocity.y };
        } else {
            particle.position = offset;
            particle.velocity = velocity;
        }
        if (_hasTarget) {
            // Leaving along its start velocity, then bending round to the target.
            particle.origin = particle.position;
            particle.control = particle.position + particle.velocity * (particle.lifetime * 0.5f);
        }
        _particles.push_back(particle);
    }
}

void ParticleEmitter::Update()
{
    auto const& time = GetWorld().GetTime();
    float const dt = ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    Simulate(dt);
    if (_emitting) {
        float const emitting = looping ? dt : std::max(0.0f, std::min(dt, duration - _time));
        _emitDebt += rate * emitting;
        int const due = static_cast<int>(_emitDebt);
        _emitDebt -= static_cast<float>(due);
        _time += dt;
        Emit(due);
        if (looping) {
            while (duration > 0 && _time >= duration) {
                _time -= duration;
                Emit(burstCount);
            }
        } else if (_time >= duration) {
            _emitting = false;
        }
    }
    FinishIfDone();
}

void ParticleEmitter::Simulate(float dt)
{
    int arrived = 0;
    for (size_t i = 0; i < _particles.size();) {
        Particle& particle = _particles[i];
        particle.age += dt;
        if (particle.age >= particle.lifetime) {
            arrived += _hasTarget ? 1 : 0;
            particle = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (_hasTarget) {
            float const t = Evaluate(targetEase, particle.age / particle.lifetime);
            float const u = 1 - t;
            particle.position = particle.origin * (u * u) + particle.control * (2 * u * t) + _target * (t * t);
        } else {
            particle.velocity += gravity * dt;
            particle.position += particle.velocity * dt;
        }
        particle.rotation += particle.spin * dt;
        ++i;
    }
    // Callbacks after the pass: they may stop or clear this emitter.
    if (arrived > 0 && onParticleArrived) {
        auto callback = onParticleArrived;
        Handle<ParticleEmitter> self(this);
        for (int k = 0; k < arrived && self; ++k)
            callback();
    }
}

void ParticleEmitter::FinishIfDone()
{
    if (!_completionDue || _emitting || !_particles.empty())
        return;
    _completionDue = false;
    if (auto callback = onComplete)
        callback();
}

void ParticleEmitter::Draw(DrawContext& context)
{
    if (_particles.empty())
        return;
    _vertices.clear();
    _vertices.reserve(_particles.size() * 6);
    for (Particle const& particle : _particles) {
        float const t = particle.age / particle.lifetime;
        float const half = 0.5f * particle.size * Lerp(1.0f, endSizeScale, t);
        Color const shade = Color::Lerp(startColor, endColor, t);
        float const cs = std::cos(particle.rotation * kRadians) * half;
        float const sn = std::sin(particle.rotation * kRadians) * half;
        Vec2 const p = particle.position;
        // Corners of the rotated square: (±1, ±1) × half, turned.
        Vertex const lowerLeft { { p.x - cs + sn, p.y - sn - cs }, shade, { 0, 1 } };
        Vertex const lowerRight { { p.x + cs + sn, p.y + sn - cs }, shade, { 1, 1 } };
        Vertex const upperRight { { p.x + cs - sn, p.y + sn + cs }, shade, { 1, 0 } };
        Vertex const upperLeft { { p.x - cs - sn, p.y - sn + cs }, shade, { 0, 0 } };
        _vertices.insert(_vertices.end(), { lowerLeft, lowerRight, upperRight, lowerLeft, upperRight, upperLeft });
    }
    DrawContext target = context;
    if (WorldPositions())
        target.transform = Affine {};
    target.Triangles(sprite, _vertices.data(), _vertices.size());
    context.list.commands.back().color = DrawColor();
}

} // namespace engine
