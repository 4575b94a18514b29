// Writes the player record the way the platform's binary formatter lays out these classes:
// the root first, then every referenced object breadth first in the order it was met, strings
// inline at their first use and referenced after, structs inline with negative ids.
#include "player/GameDataSerializer.h"
#include "player/SaveClassNames.h"
#include "player/nrbf/NrbfWriter.h"

#include <vector>

namespace {

using nrbf::BinaryType;
using nrbf::ClassShape;
using nrbf::MemberSpec;
using nrbf::PrimitiveType;
namespace names = savenames;

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;

constexpr MemberSpec Prim(std::string_view name, PrimitiveType type) { return { name, BinaryType::Primitive, type }; }
constexpr MemberSpec Str(std::string_view name) { return { name, BinaryType::String }; }
constexpr MemberSpec Sys(std::string_view name, std::string_view type)
{
    return { name, BinaryType::SystemClass, PrimitiveType::None, type };
}
constexpr MemberSpec Game(std::string_view name, std::string_view type)
{
    return { name, BinaryType::Class, PrimitiveType::None, type, kLibraryId };
}

constexpr MemberSpec kGameDataMembers[] = {
    Prim("cashback", PrimitiveType::Single),
    Prim("sound", PrimitiveType::Boolean),
    Prim("music", PrimitiveType::Boolean),
    Prim("highscore", PrimitiveType::Single),
    Prim("playcount", PrimitiveType::UInt32),
    Prim("ads", PrimitiveType::Boolean),
    Prim("coins_double", PrimitiveType::Double),
    Prim("coins", PrimitiveType::Single),
    Prim("installDate", PrimitiveType::DateTime),
    Prim("subscribeRewardCollectedDate", PrimitiveType::DateTime),
    Sys("timers", names::kTimersMap),
    Prim("xp_double", PrimitiveType::Double),
    Prim("xp", PrimitiveType::Single),
    Prim("level", PrimitiveType::Int32),
    Prim("installDays", PrimitiveType::Int32),
    Str("selectedTheme"),
    Prim("zombielandBetStep", PrimitiveType::Int32),
    Prim("luckyFarmBetStep", PrimitiveType::Int32),
    Prim("classicSevenBetStep", PrimitiveType::Int32),
    Prim("egyptBetStep", PrimitiveType::Int32),
    Prim("greceBetStep", PrimitiveType::Int32),
    Prim("pirateBetStep", PrimitiveType::Int32),
    Prim("volume", PrimitiveType::Single),
    Prim("spinCount", PrimitiveType::Int32),
    Prim("winCoins", PrimitiveType::Double),
    Prim("loseCoins", PrimitiveType::Double),
    Prim("winCount", PrimitiveType::Double),
    Prim("rtp", PrimitiveType::Double),
    Prim("appOpenCount", PrimitiveType::Int32),
    Prim("firstOpen", PrimitiveType::Boolean),
    Sys("listDataAnalytics", names::kAnalyticsMap),
    Sys("coinsList", names::kCoinsMap),
    Str("apiToken"),
    Prim("lastOpen", PrimitiveType::DateTime),
    Prim("daysInRow", PrimitiveType::Int32),
    Str("questsData"),
    Prim("isX2BonusActive", PrimitiveType::Boolean),
    Prim("isBoughtSomething", PrimitiveType::Boolean),
    Sys("productsPurchaseCount", names::kProductList),
    Prim("isChrismasOfferUsed", PrimitiveType::Boolean),
    Game("IsOfferUsed", names::kOfferFlags),
    Game("dailyQuests", "DailyQuestsSaveData"),
    Prim("IsQuestsEnabled", PrimitiveType::Boolean),
    Str("slotsOrder"),
    Str("slotSession"),
};
constexpr ClassShape kGameData { "CSGameData", kLibraryId, kGameDataMembers };

constexpr MemberSpec kTimerMembers[] = { Prim("startDate", PrimitiveType::DateTime), Prim("time", PrimitiveType::TimeSpan), Str("key") };
constexpr ClassShape kTimer { "CSTimerData", kLibraryId, kTimerMembers };

constexpr MemberSpec kAnalyticsMembers[] = {
    Str("name"),
    Prim("spinCount", PrimitiveType::Int32),
    Prim("winCoins", PrimitiveType::Double),
    Prim("winCoinsFormated", PrimitiveType::Double),
    Prim("loseCoins", PrimitiveType::Double),
    Prim("rtp", PrimitiveType::Double),
    Prim("freeSpinCount", PrimitiveType::Int32),
    Prim("bonusCoinsWin", PrimitiveType::Double),
    Prim("bonusCoinsWinFormated", PrimitiveType::Double),
    Prim("rtpWithBonus", PrimitiveType::Double),
};
constexpr ClassShape kAnalytics { "GameDataAnalytics", kLibraryId, kAnalyticsMembers };

constexpr MemberSpec kProductMembers[] = { Str("ProductID"), Prim("PurchaseCount", PrimitiveType::Int32) };
constexpr ClassShape kProduct { "ProductPurchaseCountSaveData", kLibraryId, kProductMembers };

constexpr MemberSpec kProductListMembers[] = { Game("_items", names::kProductArray), Prim("_size", PrimitiveType::Int32),
    Prim("_version", PrimitiveType::Int32) };
constexpr ClassShape kProductList { names::kProductList, 0, kProductListMembers };

constexpr MemberSpec kOfferFlagsMembers[] = { Prim("defaultValue", PrimitiveType::Boolean), Sys("data", names::kFlagsMap) };
constexpr ClassShape kOfferFlags { names::kOfferFlags, kLibraryId, kOfferFlagsMembers };

constexpr MemberSpec kDailyQuestsMembers[] = { Prim("CreateDate", PrimitiveType::DateTime), Sys("QuestJsons", names::kQuestList),
    Game("CurrentTier", "QuestTier") };
constexpr ClassShape kDailyQuests { "DailyQuestsSaveData", kLibraryId, kDailyQuestsMembers };

constexpr MemberSpec kQuestListMembers[] = { Sys("_items", names::kQuestPairs), Prim("_size", PrimitiveType::Int32),
    Prim("_version", PrimitiveType::Int32) };
constexpr ClassShape kQuestList { names::kQuestList, 0, kQuestListMembers };

constexpr MemberSpec kQuestPairMembers[] = { Game("key", "QuestTier"), Str("value") };
constexpr ClassShape kQuestPair { names::kQuestPair, 0, kQuestPairMembers };

// An enumeration value is a struct of one member holding the number.
constexpr MemberSpec kQuestTierMembers[] = { Prim("value__", PrimitiveType::Int32) };
constexpr ClassShape kQuestTier { "QuestTier", kLibraryId, kQuestTierMembers };

constexpr ClassShape kComparer { names::kStringComparer, 0, {} };

// A map writes its pairs only once it has held an entry, so an empty one has three members.
// Shapes are compared by address, so each lives once, here.
struct MapKind {
    MemberSpec members[4];
    MemberSpec pairMembers[2];
    ClassShape empty;
    ClassShape full;
    ClassShape pair;

    MapKind(std::string_view mapName, std::string_view pairName, std::string_view pairsName, MemberSpec value)
        : members { Prim("Version", PrimitiveType::Int32), Sys("Comparer", names::kStringComparer), Prim("HashSize", PrimitiveType::Int32),
            Sys("KeyValuePairs", pairsName) }
        , pairMembers { Str("key"), value }
        , empty { mapName, 0, std::span<const MemberSpec>(members, 3) }
        , full { mapName, 0, std::span<const MemberSpec>(members, 4) }
        , pair { pairName, 0, pairMembers }
    {
    }
    MapKind(const MapKind&) = delete;
    MapKind& operator=(const MapKind&) = delete;
};

const MapKind kTimersMap { names::kTimersMap, names::kTimersPair, names::kTimersPairs, Game("value", "CSTimerData") };
const MapKind kAnalyticsMap { names::kAnalyticsMap, names::kAnalyticsPair, names::kAnalyticsPairs, Game("value", "GameDataAnalytics") };
const MapKind kCoinsMap { names::kCoinsMap, names::kCoinsPair, names::kCoinsPairs, Prim("value", PrimitiveType::Int32) };
const MapKind kFlagsMap { names::kFlagsMap, names::kFlagsPair, names::kFlagsPairs, Prim("value", PrimitiveType::Boolean) };

// The bucket count the platform's map reaches after `count` additions from empty.
int32_t HashSize(size_t count)
{
    constexpr int32_t kSizes[] = { 3, 7, 17, 37, 89, 197, 431, 919, 1931, 4049, 8419, 17519, 36353, 75431, 156437, 324449, 672827, 1395263,
        2893249, 5999471 };
    if (count == 0)
        return 0;
    for (int32_t size : kSizes)
        if (static_cast<size_t>(size) >= count)
            return size;
    return static_cast<int32_t>(count);
}

// The item array length the platform's list reaches after `count` additions from empty.
int32_t ListCapacity(size_t count)
{
    if (count == 0)
        return 0;
    size_t capacity = 4;
    while (capacity < count)
        capacity *= 2;
    return static_cast<int32_t>(capacity);
}

// Ids of the strings written so far, by text: open addressing, grown at half load.
class StringIds {
public:
    StringIds()
        : _slots(128)
    {
    }

    // The id of an earlier equal text, or 0 after remembering `id` for this one.
    int32_t FindOrAdd(std::string_view text, int32_t id)
    {
        if (_count * 2 >= _slots.size())
            Grow();
        size_t slot = Hash(text) & (_slots.size() - 1);
        while (_slots[slot].id != 0) {
            if (_slots[slot].text == text)
                return _slots[slot].id;
            slot = (slot + 1) & (_slots.size() - 1);
        }
        _slots[slot] = { text, id };
        ++_count;
        return 0;
    }

private:
    struct Slot {
        std::string_view text;
        int32_t id = 0;
    };

    static size_t Hash(std::string_view text)
    {
        uint64_t h = 0xcbf29ce484222325ULL; // FNV-1a
        for (char c : text)
            h = (h ^ static_cast<uint8_t>(c)) * 0x100000001b3ULL;
        return static_cast<size_t>(h ^ (h >> 29));
    }

    void Grow()
    {
        std::vector<Slot> old(_slots.size() * 2);
        old.swap(_slots);
        for (auto const& s : old)
            if (s.id != 0) {
                size_t slot = Hash(s.text) & (_slots.size() - 1);
                while (_slots[slot].id != 0)
                    slot = (slot + 1) & (_slots.size() - 1);
                _slots[slot] = s;
            }
    }

    std::vector<Slot> _slots;
    size_t _count = 0;
};

class GraphWriter {
public:
    explicit GraphWriter(std::string& out)
        : _w(out)
    {
        _queue.reserve(64);
    }

    void Write(const CSGameData& data)
    {
        _w.Header(kRootId);
        _w.Library(kLibraryId, names::kGameLibrary);
        WriteGameData(data);
        while (_head < _queue.size()) {
            Pending const next = _queue[_head++];
            WritePending(next);
        }
        _w.MessageEnd();
    }

private:
    enum class Kind {
        TimersMap,
        AnalyticsMap,
        CoinsMap,
        FlagsMap,
        Comparer,
        TimersPairs,
        AnalyticsPairs,
        CoinsPairs,
        FlagsPairs,
        Timer,
        Analytics,
        ProductList,
        ProductArray,
        Product,
        OfferFlags,
        DailyQuests,
        QuestList,
        QuestPairs,
    };
    struct Pending {
        Kind kind;
        int32_t id;
        const void* item;
    };

    int32_t NewId() { return _nextId++; }
    // Structs written inline take the next id, negated, as the platform's writer numbers them.
    int32_t NewInlineId() { return -_nextId++; }

    void Ref(Kind kind, const void* item)
    {
        int32_t const id = NewId();
        _queue.push_back({ kind, id, item });
        _w.Reference(id);
    }

    void String(std::string_view text)
    {
        int32_t const id = _nextId;
        if (int32_t const earlier = _strings.FindOrAdd(text, id)) {
            _w.Reference(earlier);
            return;
        }
        ++_nextId;
        _w.ObjectString(id, text);
    }

    void NullableString(const std::optional<std::string>& text)
    {
        if (text)
            String(*text);
        else
            _w.Null();
    }

    void Date(const DateTime& date) { _w.DateTime(date.ticks, static_cast<uint8_t>(date.kind)); }

    void WriteGameData(const CSGameData& d)
    {
        _w.Class(kGameData, kRootId);
        _w.Single(d.cashback);
        _w.Boolean(d.sound);
        _w.Boolean(d.music);
        _w.Single(d.highscore);
        _w.UInt32(d.playcount);
        _w.Boolean(d.ads);
        _w.Double(d.coins_double);
        _w.Single(d.coins);
        Date(d.installDate);
        Date(d.subscribeRewardCollectedDate);
        Ref(Kind::TimersMap, &d.timers);
        _w.Double(d.xp_double);
        _w.Single(d.xp);
        _w.Int32(d.level);
        _w.Int32(d.installDays);
        String(d.selectedTheme);
        _w.Int32(d.zombielandBetStep);
        _w.Int32(d.luckyFarmBetStep);
        _w.Int32(d.classicSevenBetStep);
        _w.Int32(d.egyptBetStep);
        _w.Int32(d.greceBetStep);
        _w.Int32(d.pirateBetStep);
        _w.Single(d.volume);
        _w.Int32(d.spinCount);
        _w.Double(d.winCoins);
        _w.Double(d.loseCoins);
        _w.Double(d.winCount);
        _w.Double(d.rtp);
        _w.Int32(d.appOpenCount);
        _w.Boolean(d.firstOpen);
        Ref(Kind::AnalyticsMap, &d.listDataAnalytics);
        Ref(Kind::CoinsMap, &d.coinsList);
        NullableString(d.apiToken);
        Date(d.lastOpen);
        _w.Int32(d.daysInRow);
        NullableString(d.questsData);
        _w.Boolean(d.isX2BonusActive);
        _w.Boolean(d.isBoughtSomething);
        Ref(Kind::ProductList, &d.productsPurchaseCount);
        _w.Boolean(d.isChrismasOfferUsed);
        Ref(Kind::OfferFlags, &d.IsOfferUsed);
        if (d.dailyQuests)
            Ref(Kind::DailyQuests, &*d.dailyQuests);
        else
            _w.Null();
        _w.Boolean(d.IsQuestsEnabled);
        NullableString(d.slotsOrder);
        NullableString(d.slotSession);
    }

    template<typename Map>
    void WriteMap(const Pending& p, const MapKind& kind, Kind pairsKind)
    {
        auto const& map = *static_cast<const Map*>(p.item);
        _w.Class(map.empty() ? kind.empty : kind.full, p.id);
        _w.Int32(static_cast<int32_t>(map.size())); // Version: one change per entry added
        if (_comparerId == 0) {
            _comparerId = NewId();
            _queue.push_back({ Kind::Comparer, _comparerId, nullptr });
        }
        _w.Reference(_comparerId); // one default comparer serves every string-keyed map
        _w.Int32(HashSize(map.size()));
        if (!map.empty())
            Ref(pairsKind, &map);
    }

    template<typename Map, typename WriteValue>
    void WritePairs(const Pending& p, const MapKind& kind, WriteValue&& writeValue)
    {
        auto const& map = *static_cast<const Map*>(p.item);
        _w.ClassArray(p.id, static_cast<int32_t>(map.size()), BinaryType::SystemClass, kind.pair.name, 0);
        for (auto const& [key, value] : map) {
            _w.Class(kind.pair, NewInlineId());
            String(key);
            writeValue(value);
        }
    }

    void WritePending(const Pending& p)
    {
        switch (p.kind) {
        case Kind::TimersMap: WriteMap<std::map<std::string, CSTimerData>>(p, kTimersMap, Kind::TimersPairs); break;
        case Kind::AnalyticsMap: WriteMap<std::map<std::string, GameDataAnalytics>>(p, kAnalyticsMap, Kind::AnalyticsPairs); break;
        case Kind::CoinsMap: WriteMap<std::map<std::string, int32_t>>(p, kCoinsMap, Kind::CoinsPairs); break;
        case Kind::FlagsMap: WriteMap<std::map<std::string, bool>>(p, kFlagsMap, Kind::FlagsPairs); break;
        case Kind::Comparer: _w.Class(kComparer, p.id); break;
        case Kind::TimersPairs:
            WritePairs<std::map<std::string, CSTimerData>>(p, kTimersMap, [&](const CSTimerData& t) { Ref(Kind::Timer, &t); });
            break;
        case Kind::AnalyticsPairs:
            WritePairs<std::map<std::string, GameDataAnalytics>>(
                p, kAnalyticsMap, [&](const GameDataAnalytics& a) { Ref(Kind::Analytics, &a); });
            break;
        case Kind::CoinsPairs: WritePairs<std::map<std::string, int32_t>>(p, kCoinsMap, [&](int32_t v) { _w.Int32(v); }); break;
        case Kind::FlagsPairs: WritePairs<std::map<std::string, bool>>(p, kFlagsMap, [&](bool v) { _w.Boolean(v); }); break;
        case Kind::Timer: {
            auto const& t = *static_cast<const CSTimerData*>(p.item);
            _w.Class(kTimer, p.id);
            Date(t.startDate);
            _w.TimeSpan(t.time.ticks);
            String(t.key);
            break;
        }
        case Kind::Analytics: {
            auto const& a = *static_cast<const GameDataAnalytics*>(p.item);
            _w.Class(kAnalytics, p.id);
            String(a.name);
            _w.Int32(a.spinCount);
            _w.Double(a.winCoins);
            _w.Double(a.winCoinsFormated);
            _w.Double(a.loseCoins);
            _w.Double(a.rtp);
            _w.Int32(a.freeSpinCount);
            _w.Double(a.bonusCoinsWin);
            _w.Double(a.bonusCoinsWinFormated);
            _w.Double(a.rtpWithBonus);
            break;
        }
        case Kind::ProductList: {
            auto const& list = *static_cast<const std::vector<ProductPurchaseCountSaveData>*>(p.item);
            _w.Class(kProductList, p.id);
            Ref(Kind::ProductArray, &list);
            _w.Int32(static_cast<int32_t>(list.size()));
            _w.Int32(static_cast<int32_t>(list.size()));
            break;
        }
        case Kind::ProductArray: {
            auto const& list = *static_cast<const std::vector<ProductPurchaseCountSaveData>*>(p.item);
            int32_t const capacity = ListCapacity(list.size());
            _w.ClassArray(p.id, capacity, BinaryType::Class, kProduct.name, kLibraryId);
            for (auto const& product : list)
                Ref(Kind::Product, &product);
            _w.Nulls(capacity - static_cast<int32_t>(list.size()));
            break;
        }
        case Kind::Product: {
            auto const& product = *static_cast<const ProductPurchaseCountSaveData*>(p.item);
            _w.Class(kProduct, p.id);
            NullableString(product.ProductID);
            _w.Int32(product.PurchaseCount);
            break;
        }
        case Kind::OfferFlags: {
            auto const& flags = *static_cast<const SaveDataWithId<bool>*>(p.item);
            _w.Class(kOfferFlags, p.id);
            _w.Boolean(flags.defaultValue);
            Ref(Kind::FlagsMap, &flags.data);
            break;
        }
        case Kind::DailyQuests: {
            auto const& daily = *static_cast<const DailyQuestsSaveData*>(p.item);
            _w.Class(kDailyQuests, p.id);
            Date(daily.CreateDate);
            Ref(Kind::QuestList, &daily.QuestJsons);
            Tier(daily.CurrentTier);
            break;
        }
        case Kind::QuestList: {
            auto const& list = *static_cast<const std::vector<std::pair<QuestTier, std::string>>*>(p.item);
            _w.Class(kQuestList, p.id);
            Ref(Kind::QuestPairs, &list);
            _w.Int32(static_cast<int32_t>(list.size()));
            _w.Int32(static_cast<int32_t>(list.size()));
            break;
        }
        case Kind::QuestPairs: {
            auto const& list = *static_cast<const std::vector<std::pair<QuestTier, std::string>>*>(p.item);
            int32_t const capacity = ListCapacity(list.size());
            _w.ClassArray(p.id, capacity, BinaryType::SystemClass, kQuestPair.name, 0);
            for (auto const& [tier, json] : list) {
                _w.Class(kQuestPair, NewInlineId());
                Tier(tier);
                String(json);
            }
            // Unused slots of a struct array hold default pairs, not nulls.
            for (int32_t i = static_cast<int32_t>(list.size()); i < capacity; ++i) {
                _w.Class(kQuestPair, NewInlineId());
                Tier(QuestTier::Low);
                _w.Null();
            }
            break;
        }
        }
    }

    void Tier(QuestTier tier)
    {
        _w.Class(kQuestTier, NewInlineId());
        _w.Int32(static_cast<int32_t>(tier));
    }

    nrbf::Writer _w;
    int32_t _nextId = 3;
    int32_t _comparerId = 0;
    std::vector<Pending> _queue;
    size_t _head = 0;
    StringIds _strings;
};

} // namespace

void GameDataSerializer::Serialize(const CSGameData& data, std::string& out)
{
    out.clear();
    GraphWriter(out).Write(data);
}

std::string GameDataSerializer::Serialize(const CSGameData& data)
{
    std::string out;
    Serialize(data, out);
    return out;
}
