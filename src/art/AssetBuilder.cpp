/*
 * Turns the sprite and sound recipes of a data folder into PNG and WAV files plus a manifest,
 * redoing only outputs whose stored key no longer matches or whose file is gone. Build runs one
 * job per output through RunParallel, and a job whose sprite draws another gets it through
 * SpriteCache, which paints it on the spot. CheckReferences has to pass before any painting,
 * because a circle of references would make a call_once wait on itself. Once the workers are
 * joined, a single thread fills the manifest, deletes stale files and saves the cache. PaintGroup
 * reuses the loading and painting half but returns the pictures in memory.
 */
#include "art/AssetBuilder.h"

#include "art/FontLibrary.h"
#include "art/Painter.h"
#include "art/Png.h"
#include "art/SoundRecipes.h"
#include "art/SpriteRecipes.h"
#include "art/Wav.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#if defined(__GLIBC__)
#    include <malloc.h>
#endif

namespace art {

namespace fs = std::filesystem;

namespace {

// Sits in the root of the output folder, so the sweep of stale files, which walks only the two
// subfolders, leaves it alone.
constexpr const char* kCacheFile = ".assets-cache.json";
constexpr const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Runs jobs 0..count-1 on `threads` workers; the first failure stops the rest from starting.
engine::Result<void> RunParallel(size_t count, int threads, const std::function<engine::Result<void>(size_t)>& job)
{
    // The atomic increment hands every index to exactly one worker, so jobs need no other
    // coordination to avoid doing the same work twice.
    std::atomic<size_t> next { 0 };
    std::atomic<bool> failed { false };
    std::mutex mutex;
    std::string error;
    auto worker = [&] {
        // Each worker logs through the default sink; recipe errors come back as results.
        while (!failed) {
            size_t const i = next++;
            if (i >= count)
                return;
            auto result = job(i);
            if (result.IsError()) {
                // Several jobs may fail at about the same time; testing and setting the flag under
                // one lock keeps the first message and drops the later ones.
                std::lock_guard lock(mutex);
                if (!failed)
                    error = result.GetError().message;
                failed = true;
            }
        }
    };
    // The calling thread works too, so only n - 1 threads are started: with 8 threads asked and 3
    // jobs, n is 3 and two are created. With no jobs n is 1 and the caller's worker returns at
    // once.
    int const n = std::max(1, std::min(threads, static_cast<int>(count)));
    std::vector<std::thread> pool;
    for (int t = 1; t < n; ++t)
        pool.emplace_back(worker);
    worker();
    for (auto& t : pool)
        t.join();
    // All threads are joined by now, so the message can be read without the mutex.
    if (failed)
        return engine::Error::Make(error);
    return engine::Ok();
}

// Every layer is painted on a canvas the size of its sprite and freed soon after. Left to the
// defaults, the allocator hands each large canvas back to the system and the next one comes
// back as fresh pages, so a full build would spend a sixth of its time in page faults. Keeping
// freed memory for reuse avoids that.
void KeepFreedCanvases()
{
#if defined(__GLIBC__)
    // Allocator settings hold for the whole process and both public entry points come through
    // here, so they are applied just once.
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    });
#endif
}

int ThreadCount(int asked)
{
    if (asked > 0)
        return asked;
    // hardware_concurrency may return 0 when the count is unknown, which the clamp turns into 1.
    // The ceiling of 16 applies only to this automatic choice, not to a number the caller asked
    // for.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
}

// Paints sprites on demand and keeps the ones other sprites draw from, so each is painted
// once even when several threads ask for it together.
class SpriteCache {
public:
    // The painter's callback leads back into Get, so painting a sprite that draws others recurses
    // on the same thread. It captures this, so the cache must stay at the address where it was
    // built.
    SpriteCache(const SpriteRecipes& recipes, FontLibrary& fonts)
        : _recipes(recipes)
        , _painter(fonts, [this](const std::string& name) { return Get(name); })
    {
        // All references are collected before any slot is marked, since a sprite may be drawn by
        // one that comes later in the list.
        std::set<std::string> referenced;
        for (auto const& s : recipes.Sprites())
            referenced.insert(s.refs.begin(), s.refs.end());
        // Every slot is created here, before workers start. Get and Release only look names up, so
        // the map never changes shape and needs no lock.
        for (auto const& s : recipes.Sprites())
            _slots[s.name].keep = referenced.contains(s.name);
    }

    // Paints (or returns the kept picture of) one sprite; RecipeError on a bad recipe.
    std::shared_ptr<const Image> Get(const std::string& name)
    {
        auto it = _slots.find(name);
        if (it == _slots.end())
            return nullptr;
        Slot& slot = it->second;
        // The first caller paints while others asking for the same name wait. The recipe error is
        // caught inside because an exception leaving call_once would leave the flag unset, and the
        // next caller would paint the sprite again.
        std::call_once(slot.once, [&] {
            try {
                slot.image = std::make_shared<const Image>(_painter.Paint(*_recipes.Find(name)));
            } catch (const RecipeError& e) {
                slot.error = e.what();
            }
        });
        // A stored failure is thrown anew for each caller, so every sprite that draws a broken one
        // fails with the same message.
        if (!slot.error.empty())
            throw RecipeError(slot.error);
        return slot.image;
    }

    // Drops the cache's share of a picture that no other sprite draws. The slot's once flag is
    // already spent, so a later Get would return nullptr rather than repaint; call this only after
    // the last Get for that name.
    void Release(const std::string& name)
    {
        auto it = _slots.find(name);
        if (it != _slots.end() && !it->second.keep)
            it->second.image.reset();
    }

private:
    // A once_flag can be neither copied nor moved, which suits a map that builds its slots in
    // place and never relocates them.
    struct Slot {
        std::once_flag once;
        std::shared_ptr<const Image> image;
        std::string error;
        bool keep = false;
    };
    const SpriteRecipes& _recipes;
    Painter _painter;
    std::map<std::string, Slot> _slots;
};

// Sprite layers may draw other sprites, but never in a circle (painting would wait forever).
engine::Result<void> CheckReferences(const SpriteRecipes& recipes)
{
    // A name not seen yet reads as 0, the value operator[] creates.
    std::map<std::string, int> state; // 1 visiting, 2 done
    std::function<engine::Result<void>(const SpriteRecipe&)> visit = [&](const SpriteRecipe& s) -> engine::Result<void> {
        state[s.name] = 1;
        for (auto const& ref : s.refs) {
            const SpriteRecipe* target = recipes.Find(ref);
            if (target == nullptr)
                return engine::Error::Make(s.file + ": " + s.field + ": a sprite layer draws \"" + ref + "\", which no recipe makes");
            // State 1 means the target is still on the current path. If a draws b and b draws a,
            // visiting b finds a at 1 and reports the pair; a sprite that draws itself is caught
            // in the same way.
            if (state[ref] == 1)
                return engine::Error::Make(s.file + ": " + s.field + ": \"" + s.name + "\" and \"" + ref + "\" draw each other");
            if (state[ref] == 0) {
                auto r = visit(*target);
                if (r.IsError())
                    return r;
            }
        }
        // Marking a sprite done lets others share it without a second visit, and keeps sharing
        // from being mistaken for a circle.
        state[s.name] = 2;
        return engine::Ok();
    };
    for (auto const& s : recipes.Sprites()) {
        if (state[s.name] == 0) {
            auto r = visit(s);
            if (r.IsError())
                return r;
        }
    }
    return engine::Ok();
}

void ConfigureFonts(FontLibrary& fonts, const SpriteRecipes& recipes)
{
    fonts.SetAlias("emoji", kEmojiFont);
    for (auto const& [name, file] : recipes.Fonts())
        fonts.SetAlias(name, file);
}

// Parsing runs with exceptions off, so a missing, damaged or non-object file ends up as an empty
// object. No key then matches and everything is made again.
nlohmann::json ReadCache(const fs::path& file)
{
    std::ifstream in(file);
    if (!in)
        return nlohmann::json::object();
    nlohmann::json cache = nlohmann::json::parse(in, nullptr, false);
    return cache.is_object() ? cache : nlohmann::json::object();
}

std::string HashText(uint64_t h)
{
    std::ostringstream out;
    out << std::hex << h;
    return out.str();
}

// A sprite's key covers its own recipe and, through them, the recipes it draws from.
uint64_t SpriteKey(
    const SpriteRecipes& recipes, const std::string& name, uint64_t generator, std::map<std::string, uint64_t>& memo, int depth)
{
    if (auto it = memo.find(name); it != memo.end())
        return it->second;
    const SpriteRecipe* recipe = recipes.Find(name);
    if (recipe == nullptr || depth > 32)
        return 0;
    // Starts from the sprite's own hash and folds in the key of each reference in turn. If a draws
    // b and b draws c, an edit to c changes the key of c, then of b, then of a, so all three are
    // repainted.
    uint64_t key = recipe->hash ^ generator;
    for (auto const& ref : recipe->refs)
        key = SpriteRecipes::Hash(HashText(SpriteKey(recipes, ref, generator, memo, depth + 1)), key);
    memo[name] = key;
    return key;
}

} // namespace

engine::Result<AssetBuilder::Report> AssetBuilder::Build(const Options& options)
{
    KeepFreedCanvases();
    auto const started = std::chrono::steady_clock::now();
    auto say = [&](const std::string& line) {
        if (options.progress)
            options.progress(line);
    };
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
    auto ms = [&](double seconds) { return std::to_string(static_cast<int>(seconds * 1000.0)) + " ms"; };

    fs::path const data(options.dataDir);
    fs::path const out(options.outDir);
    auto sprites = SpriteRecipes::Load((data / "art").string());
    if (sprites.IsError())
        return sprites.GetError();
    auto sounds = SoundRecipes::Load((data / "sounds").string());
    if (sounds.IsError())
        return sounds.GetError();
    if (auto checked = CheckReferences(*sprites); checked.IsError())
        return checked.GetError();
    say("assets: read " + std::to_string(sprites->Sprites().size()) + " sprite and " + std::to_string(sounds->Sounds().size()) +
        " sound recipes (" + ms(elapsed()) + ")");

    std::error_code ec;
    fs::create_directories(out / "sprites", ec);
    fs::create_directories(out / "sounds", ec);
    if (ec)
        return engine::Error::Make("cannot create " + out.string() + ": " + ec.message());

    // Forcing a rebuild just means starting with no old keys. The new cache also starts empty and
    // receives an entry per current recipe, so entries of deleted recipes fall away.
    nlohmann::json const oldCache = options.force ? nlohmann::json::object() : ReadCache(out / kCacheFile);
    nlohmann::json newCache = { { "sprites", nlohmann::json::object() }, { "sounds", nlohmann::json::object() } };
    std::mutex cacheMutex;
    Report report;

    FontLibrary fonts;
    ConfigureFonts(fonts, *sprites);
    SpriteCache cache(*sprites, fonts);
    // Filled for every sprite before the workers start. Their later keys[...] lookups find
    // existing entries and insert nothing, which is why they need no lock.
    std::map<std::string, uint64_t> keys;
    for (auto const& s : sprites->Sprites())
        SpriteKey(*sprites, s.name, options.generatorHash, keys, 0);

    int const threads = ThreadCount(options.threads);
    std::atomic<int> painted { 0 };
    std::atomic<int> kept { 0 };
    auto const& spriteList = sprites->Sprites();
    auto const& soundList = sounds->Sounds();
    std::atomic<int> made { 0 };
    std::atomic<int> soundsKept { 0 };
    // Counts sprites down so that the job finishing the last one can record the time, since sounds
    // may still be running then.
    std::atomic<size_t> spritesLeft { spriteList.size() };
    double spritesDone = 0;
    std::mutex doneMutex;

    // Sounds go first in the queue: music takes longest and overlaps with the sprites.
    size_t const total = soundList.size() + spriteList.size();
    // One index range covers both lists. With 3 sounds and 10 sprites, indices 0 to 2 are sounds
    // and index 5 is sprite 2.
    auto result = RunParallel(total, threads, [&](size_t index) -> engine::Result<void> {
        if (index < soundList.size()) {
            auto const& recipe = soundList[index];
            std::string const file = "sounds/" + recipe.name + ".wav";
            fs::path const path = out / file;
            std::string const key = HashText(recipe.hash ^ options.generatorHash);
            {
                auto const& cached = oldCache.contains("sounds") ? oldCache["sounds"] : nlohmann::json::object();
                // A matching key is not enough: the file must still be there, so deleting an
                // output gets it made again. The old entry is copied whole because the manifest
                // later takes the sound's length from it.
                if (cached.contains(recipe.name) && cached[recipe.name].value("key", "") == key && fs::exists(path)) {
                    std::lock_guard lock(cacheMutex);
                    newCache["sounds"][recipe.name] = cached[recipe.name];
                    ++soundsKept;
                    return engine::Ok();
                }
            }
            std::vector<float> const samples = SoundRecipes::Render(recipe);
            std::error_code dirError;
            fs::create_directories(path.parent_path(), dirError);
            auto written = Wav::Write(samples, recipe.sampleRate, 1, path.string());
            if (written.IsError())
                return written.GetError();
            // Rendering and writing ran without the lock; it covers only the shared JSON, so slow
            // jobs do not hold each other up.
            std::lock_guard lock(cacheMutex);
            // The length is samples over rate, so 66150 samples at 44100 give 1.5 seconds.
            newCache["sounds"][recipe.name] = { { "key", key }, { "seconds", static_cast<double>(samples.size()) / recipe.sampleRate },
                { "music", recipe.music } };
            ++made;
            return engine::Ok();
        }
        auto const& recipe = spriteList[index - soundList.size()];
        std::string const file = "sprites/" + recipe.name + ".png";
        fs::path const path = out / file;
        std::string const key = HashText(keys[recipe.name]);
        // Called by kept and painted sprites alike, each time with cacheMutex held. doneMutex is
        // thus taken second, and code that needs both must keep that order.
        auto finishSprite = [&] {
            if (--spritesLeft == 0) {
                std::lock_guard lock(doneMutex);
                spritesDone = elapsed();
            }
        };
        {
            auto const& cached = oldCache.contains("sprites") ? oldCache["sprites"] : nlohmann::json::object();
            if (cached.contains(recipe.name) && cached[recipe.name].value("key", "") == key && fs::exists(path)) {
                std::lock_guard lock(cacheMutex);
                newCache["sprites"][recipe.name] = cached[recipe.name];
                ++kept;
                finishSprite();
                return engine::Ok();
            }
        }
        std::shared_ptr<const Image> image;
        // The exception has to become a result here, because one that escapes a thread's function
        // ends the program.
        try {
            image = cache.Get(recipe.name);
        } catch (const RecipeError& e) {
            return engine::Error::Make(e.what());
        }
        std::error_code dirError;
        // Recipe names may contain a slash and so need a subfolder. It does no harm if another
        // worker has already created it.
        fs::create_directories(path.parent_path(), dirError);
        auto written = Png::Write(*image, path.string());
        // The local pointer still holds the picture, so an unshared one is freed when this job
        // returns.
        cache.Release(recipe.name);
        if (written.IsError())
            return written.GetError();
        std::lock_guard lock(cacheMutex);
        newCache["sprites"][recipe.name] = { { "key", key } };
        ++painted;
        finishSprite();
        return engine::Ok();
    });
    if (result.IsError())
        return result.GetError();
    report.spritesPainted = painted;
    report.spritesKept = kept;
    report.soundsMade = made;
    report.soundsKept = soundsKept;
    // With no sprites at all nothing stamps spritesDone, so the time elapsed so far is shown
    // instead.
    say("assets: painted " + std::to_string(report.spritesPainted) + " sprites, kept " + std::to_string(report.spritesKept) +
        " unchanged (" + ms(spritesDone > 0 ? spritesDone : elapsed()) + ")");
    say("assets: synthesised " + std::to_string(report.soundsMade) + " sounds, kept " + std::to_string(report.soundsKept) + " unchanged (" +
        ms(elapsed()) + ")");

    Manifest& manifest = report.manifest;
    for (auto const& s : spriteList)
        manifest.sprites[s.name] = { "sprites/" + s.name + ".png", s.width, s.height, s.border };
    // All jobs succeeded, so each sound has an entry here whether it was made or kept, and no lock
    // is needed after the join.
    for (auto const& s : soundList)
        manifest.sounds[s.name] = { "sounds/" + s.name + ".wav", newCache["sounds"][s.name].value("seconds", 0.0), s.music };
    for (auto const& [name, file] : sprites->Fonts()) {
        std::string resolved = file;
        // A missing font only costs a warning: the manifest names the fallback file and the build
        // goes on.
        if (!fs::is_regular_file(file, ec)) {
            LOG_WARNING(sprites->FontSource(name), ": fonts.", name, ": font file ", file, " not found, using ", FontLibrary::kFallback);
            resolved = FontLibrary::kFallback;
        }
        manifest.fonts[name] = resolved;
    }
    // An emoji entry from the recipes takes precedence over the built-in path.
    if (!manifest.fonts.contains("emoji"))
        manifest.fonts["emoji"] = kEmojiFont;

    // Files no recipe makes any more would otherwise linger and be shipped.
    std::set<fs::path> wanted;
    // Both sides of the later comparison are made canonical, so an output folder given as a
    // relative path or with ".." in it still matches.
    for (auto const& [name, s] : manifest.sprites)
        wanted.insert(fs::weakly_canonical(out / s.file, ec));
    for (auto const& [name, s] : manifest.sounds)
        wanted.insert(fs::weakly_canonical(out / s.file, ec));
    for (auto const* sub : { "sprites", "sounds" }) {
        // Paths are gathered first and removed afterwards, so that the folder does not change
        // under the iterator walking it.
        std::vector<fs::path> stale;
        for (auto const& entry : fs::recursive_directory_iterator(out / sub, ec)) {
            if (entry.is_regular_file() && !wanted.contains(fs::weakly_canonical(entry.path(), ec)))
                stale.push_back(entry.path());
        }
        for (auto const& p : stale) {
            if (fs::remove(p, ec))
                ++report.filesRemoved;
        }
    }

    auto saved = manifest.Save((out / "manifest.json").string());
    if (saved.IsError())
        return saved.GetError();
    {
        // Written last, so a build that returned early with an error leaves the previous cache
        // file in place.
        std::ofstream cacheOut(out / kCacheFile, std::ios::trunc);
        cacheOut << newCache.dump();
    }
    report.seconds = elapsed();
    say("assets: wrote manifest.json with " + std::to_string(manifest.sprites.size()) + " sprites, " +
        std::to_string(manifest.sounds.size()) + " sounds, " + std::to_string(manifest.fonts.size()) + " fonts (" + ms(report.seconds) +
        " in all)");
    return report;
}

engine::Result<std::vector<AssetBuilder::Painted>> AssetBuilder::PaintGroup(
    const std::string& dataDir, const std::string& group, int threads)
{
    KeepFreedCanvases();
    auto sprites = SpriteRecipes::Load((fs::path(dataDir) / "art").string());
    if (sprites.IsError())
        return sprites.GetError();
    if (auto checked = CheckReferences(*sprites); checked.IsError())
        return checked.GetError();
    // Holds pointers into the loaded recipes, which therefore have to outlive the jobs below.
    std::vector<const SpriteRecipe*> chosen;
    for (auto const& s : sprites->Sprites()) {
        if (group.empty() || s.group == group)
            chosen.push_back(&s);
    }
    if (chosen.empty())
        return engine::Error::Make("no sprites in the group \"" + group + "\"");
    FontLibrary fonts;
    ConfigureFonts(fonts, *sprites);
    SpriteCache cache(*sprites, fonts);
    // Sized up front so that each job fills only its own element. This needs no lock and keeps
    // recipe order whichever thread finishes first.
    std::vector<Painted> out(chosen.size());
    auto result = RunParallel(chosen.size(), ThreadCount(threads), [&](size_t i) -> engine::Result<void> {
        try {
            // The picture is copied out of the cache. Sprites outside the group are painted too
            // when a chosen one draws them, but they are not returned.
            out[i] = { chosen[i]->name, *cache.Get(chosen[i]->name) };
        } catch (const RecipeError& e) {
            return engine::Error::Make(e.what());
        }
        return engine::Ok();
    });
    if (result.IsError())
        return result.GetError();
    return out;
}

} // namespace art
