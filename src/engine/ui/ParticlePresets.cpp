#include "engine/ui/ParticlePresets.h"

#include "engine/core/JsonReader.h"

#include <map>
#include <mutex>

namespace engine {

namespace {

// Designer limits: an effect is a few seconds of a few hundred particles at most.
constexpr double kMaxCount = 500;
constexpr double kMaxSeconds = 60;
constexpr double kMaxDistance = 100'000;

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::vector<ParticleRecipe>, std::less<>> presets;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// [min, max] with min <= max.
Result<FloatRange> Range(JsonNode const& entry, std::string_view key, NumberRange limits, FloatRange fallback)
{
    auto const value = entry.Find(key);
    if (!value)
        return fallback;
    auto const parts = TRY(value->AsArray(2, 2));
    FloatRange range { TRY(parts[0].AsFloat(limits)), TRY(parts[1].AsFloat(limits)) };
    if (range.max < range.min)
        return value->Fail("[min, max] with max below min");
    return range;
}

Result<Vec2> Vector(JsonNode const& entry, std::string_view key, Vec2 fallback)
{
    auto const value = entry.Find(key);
    if (!value)
        return fallback;
    auto const parts = TRY(value->AsArray(2, 2));
    auto const limits = NumberRange::Between(-kMaxDistance, kMaxDistance);
    return Vec2 { TRY(parts[0].AsFloat(limits)), TRY(parts[1].AsFloat(limits)) };
}

Result<Color> ColorOr(JsonNode const& entry, std::string_view key, Color fallback)
{
    if (auto const value = entry.Find(key))
        return value->AsColor();
    return fallback;
}

Result<ParticleRecipe> Recipe(JsonNode const& entry)
{
    TRY_VOID(entry.ExpectObject({ "name", "sprite", "burstCount", "rate", "duration", "looping", "lifetime", "speed", "direction", "spread",
        "spawnRadius", "gravity", "startSize", "endSizeScale", "startColor", "endColor", "startRotation", "rotationSpeed", "notes" }));
    ParticleRecipe recipe;
    recipe.name = TRY(entry.String("name"));
    recipe.sprite = TRY(entry.String("sprite"));
    ParticleTuning& t = recipe.tuning;
    auto const angle = NumberRange::Between(-3600, 3600);
    auto const distance = NumberRange::Between(0, kMaxDistance);
    t.burstCount = TRY(entry.Integer("burstCount", 0, static_cast<int>(kMaxCount), t.burstCount));
    t.rate = TRY(entry.Float("rate", NumberRange::Between(0, kMaxCount), t.rate));
    t.duration = TRY(entry.Float("duration", NumberRange::Between(0, kMaxSeconds), t.duration));
    t.looping = TRY(entry.Bool("looping", t.looping));
    t.lifetime = TRY(Range(entry, "lifetime", NumberRange::Between(0, kMaxSeconds), t.lifetime));
    t.speed = TRY(Range(entry, "speed", NumberRange::Between(-kMaxDistance, kMaxDistance), t.speed));
    t.direction = TRY(entry.Float("direction", angle, t.direction));
    t.spread = TRY(entry.Float("spread", NumberRange::Between(0, 360), t.spread));
    t.spawnRadius = TRY(entry.Float("spawnRadius", distance, t.spawnRadius));
    t.gravity = TRY(Vector(entry, "gravity", t.gravity));
    t.startSize = TRY(Range(entry, "startSize", distance, t.startSize));
    t.endSizeScale = TRY(entry.Float("endSizeScale", NumberRange::Between(0, 100), t.endSizeScale));
    t.startColor = TRY(ColorOr(entry, "startColor", t.startColor));
    t.endColor = TRY(ColorOr(entry, "endColor", t.endColor));
    t.startRotation = TRY(Range(entry, "startRotation", angle, t.startRotation));
    t.rotationSpeed = TRY(Range(entry, "rotationSpeed", angle, t.rotationSpeed));
    return recipe;
}

} // namespace

void ParticleTuning::ApplyTo(ParticleEmitter& e) const
{
    e.burstCount = burstCount;
    e.rate = rate;
    e.duration = duration;
    e.looping = looping;
    e.lifetime = lifetime;
    e.speed = speed;
    e.direction = direction;
    e.spread = spread;
    e.spawnRadius = spawnRadius;
    e.gravity = gravity;
    e.startSize = startSize;
    e.endSizeScale = endSizeScale;
    e.startColor = startColor;
    e.endColor = endColor;
    e.startRotation = startRotation;
    e.rotationSpeed = rotationSpeed;
}

std::optional<std::vector<ParticleRecipe>> ParticlePresets::Find(std::string_view name)
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.presets.find(name);
    if (it == registry.presets.end())
        return std::nullopt;
    return it->second;
}

void ParticlePresets::Register(std::string name, std::vector<ParticleRecipe> recipes)
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.presets[std::move(name)] = std::move(recipes);
}

Result<std::vector<std::pair<std::string, std::vector<ParticleRecipe>>>> ParticlePresets::Parse(JsonNode const& root)
{
    TRY_VOID(root.ExpectObject({ "presets", "notes" }));
    JsonNode const list = TRY(root.Member("presets"));
    std::vector<std::pair<std::string, std::vector<ParticleRecipe>>> presets;
    for (auto const& [name, entry] : TRY(list.AsMembers())) {
        std::vector<ParticleRecipe> recipes;
        for (JsonNode const& emitter : TRY(entry.AsArray(1)))
            recipes.push_back(TRY(Recipe(emitter)));
        presets.emplace_back(name, std::move(recipes));
    }
    return presets;
}

Result<void> ParticlePresets::LoadFile(std::filesystem::path const& file)
{
    JsonDocument const document = TRY(JsonDocument::Load(file));
    auto presets = TRY(Parse(document.Root()));
    for (auto& [name, recipes] : presets)
        Register(std::move(name), std::move(recipes));
    return Ok();
}

} // namespace engine
