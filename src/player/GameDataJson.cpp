#include "player/GameDataJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

using engine::Error;
using engine::Result;
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

namespace {

// "text" in quotes, for messages.
std::string Quoted(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

std::string_view KindName(DateTimeKind kind)
{
    switch (kind) {
    case DateTimeKind::Utc: return "Utc";
    case DateTimeKind::Local: return "Local";
    case DateTimeKind::Unspecified: break;
    }
    return "Unspecified";
}

std::string_view TierName(QuestTier tier)
{
    switch (tier) {
    case QuestTier::Low: return "Low";
    case QuestTier::Midle: return "Midle";
    case QuestTier::High: return "High";
    }
    return "Low";
}

OrderedJson Number(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    return value;
}

// The shortest text that reads back as the same float, as a JSON number.
OrderedJson Number(float value)
{
    if (!std::isfinite(value))
        return Number(static_cast<double>(value));
    char text[32];
    auto const end = std::to_chars(text, text + sizeof text, value).ptr;
    double shortest = 0;
    std::from_chars(text, end, shortest);
    return shortest;
}

OrderedJson Date(DateTime date) { return OrderedJson { { "value", GameDataJson::FormatDate(date) }, { "kind", KindName(date.kind) } }; }

OrderedJson Text(const std::optional<std::string>& text) { return text ? OrderedJson(*text) : OrderedJson(nullptr); }

OrderedJson Stats(const GameDataAnalytics& a)
{
    return OrderedJson {
        { "name", a.name },
        { "spinCount", a.spinCount },
        { "winCoins", Number(a.winCoins) },
        { "winCoinsFormated", Number(a.winCoinsFormated) },
        { "loseCoins", Number(a.loseCoins) },
        { "rtp", Number(a.rtp) },
        { "freeSpinCount", a.freeSpinCount },
        { "bonusCoinsWin", Number(a.bonusCoinsWin) },
        { "bonusCoinsWinFormated", Number(a.bonusCoinsWinFormated) },
        { "rtpWithBonus", Number(a.rtpWithBonus) },
    };
}

// ---- reading ------------------------------------------------------------------------------

// The members of one JSON object, each taken once; what is left over is an unknown key.
class Members {
public:
    Members(const Json& object, std::string path)
        : _object(object)
        , _path(std::move(path))
    {
    }

    const Json* Take(std::string_view key)
    {
        auto const it = _object.find(key);
        if (it == _object.end())
            return nullptr;
        ++_taken;
        return &*it;
    }

    Result<void> Finish() const
    {
        if (_taken == _object.size())
            return {};
        for (auto const& [key, value] : _object.items())
            if (!IsKnown(key))
                return Error::Make(Path(key) + ": unknown member");
        return {};
    }

    std::string Path(std::string_view key) const { return _path.empty() ? std::string(key) : _path + "." + std::string(key); }

    void Know(std::string_view key) { _known.emplace_back(key); }

private:
    bool IsKnown(std::string_view key) const
    {
        for (auto const& k : _known)
            if (k == key)
                return true;
        return false;
    }

    const Json& _object;
    std::string _path;
    size_t _taken = 0;
    std::vector<std::string> _known;
};

Result<const Json*> ObjectAt(const Json& json, const std::string& path)
{
    if (!json.is_object())
        return Error::Make(path + ": expected an object");
    return &json;
}

Result<double> ReadDouble(const Json& v, const std::string& path)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string()) {
        auto const& s = v.get_ref<const std::string&>();
        if (s == "NaN")
            return std::numeric_limits<double>::quiet_NaN();
        if (s == "Infinity")
            return std::numeric_limits<double>::infinity();
        if (s == "-Infinity")
            return -std::numeric_limits<double>::infinity();
    }
    return Error::Make(path + ": expected a number");
}

Result<float> ReadFloat(const Json& v, const std::string& path)
{
    double const value = TRY(ReadDouble(v, path));
    if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return Error::Make(path + ": " + std::to_string(value) + " does not fit a float");
    return static_cast<float>(value);
}

template<typename Int>
Result<Int> ReadInteger(const Json& v, const std::string& path)
{
    if (v.is_number_unsigned()) {
        auto const n = v.get<uint64_t>();
        if (n <= static_cast<uint64_t>(std::numeric_limits<Int>::max()))
            return static_cast<Int>(n);
    } else if (v.is_number_integer()) {
        auto const n = v.get<int64_t>();
        if (n >= static_cast<int64_t>(std::numeric_limits<Int>::min()) && n <= static_cast<int64_t>(std::numeric_limits<Int>::max()))
            return static_cast<Int>(n);
    } else {
        return Error::Make(path + ": expected a whole number");
    }
    return Error::Make(path + ": " + v.dump() + " is out of range");
}

Result<bool> ReadBool(const Json& v, const std::string& path)
{
    if (!v.is_boolean())
        return Error::Make(path + ": expected true or false");
    return v.get<bool>();
}

Result<std::string> ReadString(const Json& v, const std::string& path)
{
    if (!v.is_string())
        return Error::Make(path + ": expected a string");
    return v.get<std::string>();
}

Result<std::optional<std::string>> ReadNullableString(const Json& v, const std::string& path)
{
    if (v.is_null())
        return std::optional<std::string> {};
    return std::optional<std::string>(TRY(ReadString(v, path)));
}

Result<DateTime> ReadDate(const Json& v, const std::string& path)
{
    if (v.is_string()) {
        // A bare text: "Z" marks UTC, no designator is local time.
        auto const& text = v.get_ref<const std::string&>();
        bool const utc = !text.empty() && text.back() == 'Z';
        auto date = GameDataJson::ParseDate(text, utc ? DateTimeKind::Utc : DateTimeKind::Local);
        if (date.IsError())
            return Error::Make(path + ": " + date.GetError().message);
        return date;
    }
    if (!v.is_object())
        return Error::Make(path + ": expected {\"value\": ..., \"kind\": ...}");
    Members m(v, path);
    m.Know("value");
    m.Know("kind");
    Json const* value = m.Take("value");
    Json const* kind = m.Take("kind");
    TRY_VOID(m.Finish());
    if (!value || !kind || !value->is_string() || !kind->is_string())
        return Error::Make(path + ": expected {\"value\": ..., \"kind\": ...}");
    std::string const& kindText = kind->get_ref<const std::string&>();
    DateTimeKind k = DateTimeKind::Unspecified;
    if (kindText == "Local")
        k = DateTimeKind::Local;
    else if (kindText == "Utc")
        k = DateTimeKind::Utc;
    else if (kindText != "Unspecified")
        return Error::Make(path + ".kind: expected Local, Utc or Unspecified");
    auto date = GameDataJson::ParseDate(value->get_ref<const std::string&>(), k);
    if (date.IsError())
        return Error::Make(path + ".value: " + date.GetError().message);
    return date;
}

Result<TimeSpan> ReadSpan(const Json& v, const std::string& path)
{
    if (!v.is_string())
        return Error::Make(path + ": expected a duration like \"01:30:00\"");
    auto span = GameDataJson::ParseSpan(v.get_ref<const std::string&>());
    if (span.IsError())
        return Error::Make(path + ": " + span.GetError().message);
    return span;
}

Result<QuestTier> ReadTier(const Json& v, const std::string& path)
{
    if (v.is_string()) {
        auto const& s = v.get_ref<const std::string&>();
        for (auto tier : { QuestTier::Low, QuestTier::Midle, QuestTier::High })
            if (s == TierName(tier))
                return tier;
    } else if (v.is_number_integer()) {
        auto const n = v.get<int64_t>();
        if (n >= 0 && n <= 2)
            return static_cast<QuestTier>(n);
    }
    return Error::Make(path + ": expected Low, Midle or High");
}

// One field: reads it when present, keeps the default otherwise.
template<typename T, typename Reader>
Result<void> Field(Members& m, std::string_view key, T& out, Reader&& read)
{
    m.Know(key);
    if (Json const* v = m.Take(key))
        out = TRY(read(*v, m.Path(key)));
    return {};
}

template<typename T, typename ReadValue>
Result<void> MapField(Members& m, std::string_view key, std::map<std::string, T>& out, ReadValue&& readValue)
{
    m.Know(key);
    Json const* v = m.Take(key);
    if (!v || v->is_null())
        return {};
    std::string const path = m.Path(key);
    TRY(ObjectAt(*v, path));
    out.clear();
    for (auto const& [name, value] : v->items()) {
        T item = TRY(readValue(value, path + "." + name, name));
        out.emplace(name, std::move(item));
    }
    return {};
}

Result<CSTimerData> ReadTimer(const Json& v, const std::string& path, const std::string& key)
{
    TRY(ObjectAt(v, path));
    CSTimerData timer;
    timer.key = key;
    Members m(v, path);
    TRY_VOID(Field(m, "startDate", timer.startDate, ReadDate));
    TRY_VOID(Field(m, "time", timer.time, ReadSpan));
    TRY_VOID(Field(m, "key", timer.key, ReadString));
    TRY_VOID(m.Finish());
    return timer;
}

Result<GameDataAnalytics> ReadStats(const Json& v, const std::string& path, const std::string& key)
{
    TRY(ObjectAt(v, path));
    GameDataAnalytics a;
    a.name = key;
    Members m(v, path);
    TRY_VOID(Field(m, "name", a.name, ReadString));
    TRY_VOID(Field(m, "spinCount", a.spinCount, ReadInteger<int32_t>));
    TRY_VOID(Field(m, "winCoins", a.winCoins, ReadDouble));
    TRY_VOID(Field(m, "winCoinsFormated", a.winCoinsFormated, ReadDouble));
    TRY_VOID(Field(m, "loseCoins", a.loseCoins, ReadDouble));
    TRY_VOID(Field(m, "rtp", a.rtp, ReadDouble));
    TRY_VOID(Field(m, "freeSpinCount", a.freeSpinCount, ReadInteger<int32_t>));
    TRY_VOID(Field(m, "bonusCoinsWin", a.bonusCoinsWin, ReadDouble));
    TRY_VOID(Field(m, "bonusCoinsWinFormated", a.bonusCoinsWinFormated, ReadDouble));
    TRY_VOID(Field(m, "rtpWithBonus", a.rtpWithBonus, ReadDouble));
    TRY_VOID(m.Finish());
    return a;
}

Result<std::vector<ProductPurchaseCountSaveData>> ReadProducts(const Json& v, const std::string& path)
{
    if (v.is_null())
        return std::vector<ProductPurchaseCountSaveData> {};
    if (!v.is_array())
        return Error::Make(path + ": expected a list");
    std::vector<ProductPurchaseCountSaveData> list;
    for (size_t i = 0; i < v.size(); ++i) {
        std::string const itemPath = path + "[" + std::to_string(i) + "]";
        TRY(ObjectAt(v[i], itemPath));
        ProductPurchaseCountSaveData product;
        Members m(v[i], itemPath);
        TRY_VOID(Field(m, "ProductID", product.ProductID, ReadNullableString));
        TRY_VOID(Field(m, "PurchaseCount", product.PurchaseCount, ReadInteger<int32_t>));
        TRY_VOID(m.Finish());
        list.push_back(std::move(product));
    }
    return list;
}

Result<SaveDataWithId<bool>> ReadOfferFlags(const Json& v, const std::string& path)
{
    SaveDataWithId<bool> flags(false);
    if (v.is_null())
        return flags;
    TRY(ObjectAt(v, path));
    Members m(v, path);
    TRY_VOID(Field(m, "defaultValue", flags.defaultValue, ReadBool));
    TRY_VOID(
        MapField(m, "data", flags.data, [](const Json& value, const std::string& p, const std::string&) { return ReadBool(value, p); }));
    TRY_VOID(m.Finish());
    return flags;
}

Result<std::optional<DailyQuestsSaveData>> ReadDailyQuests(const Json& v, const std::string& path)
{
    if (v.is_null())
        return std::optional<DailyQuestsSaveData> {};
    TRY(ObjectAt(v, path));
    DailyQuestsSaveData daily;
    Members m(v, path);
    TRY_VOID(Field(m, "CreateDate", daily.CreateDate, ReadDate));
    m.Know("QuestJsons");
    if (Json const* list = m.Take("QuestJsons"); list && !list->is_null()) {
        std::string const listPath = m.Path("QuestJsons");
        if (!list->is_array())
            return Error::Make(listPath + ": expected a list");
        for (size_t i = 0; i < list->size(); ++i) {
            std::string const itemPath = listPath + "[" + std::to_string(i) + "]";
            TRY(ObjectAt((*list)[i], itemPath));
            Members pair((*list)[i], itemPath);
            QuestTier tier = QuestTier::Low;
            std::string json;
            TRY_VOID(Field(pair, "Key", tier, ReadTier));
            TRY_VOID(Field(pair, "Value", json, ReadString));
            TRY_VOID(pair.Finish());
            daily.QuestJsons.emplace_back(tier, std::move(json));
        }
    }
    TRY_VOID(Field(m, "CurrentTier", daily.CurrentTier, ReadTier));
    TRY_VOID(m.Finish());
    return std::optional<DailyQuestsSaveData>(std::move(daily));
}

} // namespace

std::string GameDataJson::FormatDate(DateTime date)
{
    auto const c = date.Date();
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%s", c.year, c.month, c.day, date.Hour(), date.Minute(),
        date.Second(), static_cast<long long>(date.TicksOfSecond()), date.kind == DateTimeKind::Utc ? "Z" : "");
    return text;
}

Result<DateTime> GameDataJson::ParseDate(std::string_view text, DateTimeKind kind)
{
    auto bad = [&] { return Error::Make(Quoted(text).append(" is not a date like 2024-03-05T08:00:00.0000000")); };
    if (!text.empty() && text.back() == 'Z') {
        if (kind != DateTimeKind::Utc)
            return Error::Make(Quoted(text).append(" is marked UTC but its kind is ").append(KindName(kind)));
        text.remove_suffix(1);
    }
    int fields[6] = {};
    constexpr size_t kWidths[6] = { 4, 2, 2, 2, 2, 2 };
    constexpr char kSeparators[6] = { '-', '-', 'T', ':', ':', '\0' };
    size_t pos = 0;
    for (int i = 0; i < 6; ++i) {
        if (pos + kWidths[i] > text.size())
            return bad();
        auto const [end, ec] = std::from_chars(text.data() + pos, text.data() + pos + kWidths[i], fields[i]);
        if (ec != std::errc() || end != text.data() + pos + kWidths[i])
            return bad();
        pos += kWidths[i];
        if (kSeparators[i] != '\0') {
            if (pos >= text.size() || text[pos] != kSeparators[i])
                return bad();
            ++pos;
        }
    }
    int64_t fraction = 0;
    if (pos < text.size()) {
        if (text[pos] != '.' || text.size() - pos - 1 < 1 || text.size() - pos - 1 > 7)
            return bad();
        for (size_t i = pos + 1; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return bad();
            fraction = fraction * 10 + (text[i] - '0');
        }
        for (size_t digits = text.size() - pos - 1; digits < 7; ++digits)
            fraction *= 10;
    }
    if (!DateTime::IsValidDate(fields[0], fields[1], fields[2]) || fields[3] > 23 || fields[4] > 59 || fields[5] > 59)
        return Error::Make(Quoted(text).append(" is not a valid calendar date and time"));
    return DateTime::FromParts(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], kind) + TimeSpan::FromTicks(fraction);
}

std::string GameDataJson::FormatSpan(TimeSpan span)
{
    bool const negative = span.ticks < 0;
    // The magnitude as unsigned: the shortest span has no positive counterpart.
    uint64_t const ticks = negative ? 0 - static_cast<uint64_t>(span.ticks) : static_cast<uint64_t>(span.ticks);
    uint64_t const perSecond = TimeSpan::kTicksPerSecond;
    uint64_t const days = ticks / TimeSpan::kTicksPerDay;
    uint64_t const hours = ticks / TimeSpan::kTicksPerHour % 24;
    uint64_t const minutes = ticks / TimeSpan::kTicksPerMinute % 60;
    uint64_t const seconds = ticks / perSecond % 60;
    uint64_t const fraction = ticks % perSecond;
    char text[64];
    int n = std::snprintf(text, sizeof text, "%s", negative ? "-" : "");
    if (days > 0)
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%llu.", static_cast<unsigned long long>(days));
    n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%02llu:%02llu:%02llu", static_cast<unsigned long long>(hours),
        static_cast<unsigned long long>(minutes), static_cast<unsigned long long>(seconds));
    if (fraction > 0)
        std::snprintf(text + n, sizeof text - static_cast<size_t>(n), ".%07llu", static_cast<unsigned long long>(fraction));
    return text;
}

Result<TimeSpan> GameDataJson::ParseSpan(std::string_view text)
{
    auto bad = [&] { return Error::Make(Quoted(text).append(" is not a duration like [-][d.]hh:mm:ss[.fffffff]")); };
    std::string_view rest = text;
    bool negative = false;
    if (!rest.empty() && rest.front() == '-') {
        negative = true;
        rest.remove_prefix(1);
    }
    auto number = [&](uint64_t& out, size_t maxDigits) -> bool {
        size_t i = 0;
        out = 0;
        while (i < rest.size() && i < maxDigits && rest[i] >= '0' && rest[i] <= '9')
            out = out * 10 + static_cast<uint64_t>(rest[i++] - '0');
        if (i == 0)
            return false;
        rest.remove_prefix(i);
        return true;
    };
    uint64_t days = 0;
    uint64_t first = 0;
    if (!number(first, 8))
        return bad();
    uint64_t hours = first;
    if (!rest.empty() && rest.front() == '.') {
        days = first;
        rest.remove_prefix(1);
        if (!number(hours, 2))
            return bad();
    }
    uint64_t minutes = 0;
    uint64_t seconds = 0;
    if (rest.empty() || rest.front() != ':')
        return bad();
    rest.remove_prefix(1);
    if (!number(minutes, 2) || rest.empty() || rest.front() != ':')
        return bad();
    rest.remove_prefix(1);
    if (!number(seconds, 2))
        return bad();
    uint64_t fraction = 0;
    if (!rest.empty()) {
        if (rest.front() != '.')
            return bad();
        rest.remove_prefix(1);
        size_t const digits = rest.size();
        if (digits == 0 || digits > 7 || !number(fraction, 7) || !rest.empty())
            return bad();
        for (size_t d = digits; d < 7; ++d)
            fraction *= 10;
    }
    if (hours > 23 || minutes > 59 || seconds > 59 || days > 10'675'199)
        return bad();
    uint64_t const ticks = days * TimeSpan::kTicksPerDay + hours * TimeSpan::kTicksPerHour + minutes * TimeSpan::kTicksPerMinute +
        seconds * TimeSpan::kTicksPerSecond + fraction;
    uint64_t const limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    if (ticks > limit)
        return bad();
    return TimeSpan::FromTicks(negative ? static_cast<int64_t>(0 - ticks) : static_cast<int64_t>(ticks));
}

OrderedJson GameDataJson::ToJson(const CSGameData& d)
{
    OrderedJson timers = OrderedJson::object();
    for (auto const& [key, t] : d.timers)
        timers[key] = OrderedJson { { "startDate", Date(t.startDate) }, { "time", FormatSpan(t.time) }, { "key", t.key } };
    OrderedJson stats = OrderedJson::object();
    for (auto const& [key, a] : d.listDataAnalytics)
        stats[key] = Stats(a);
    OrderedJson coins = OrderedJson::object();
    for (auto const& [key, total] : d.coinsList)
        coins[key] = total;
    OrderedJson products = OrderedJson::array();
    for (auto const& p : d.productsPurchaseCount)
        products.push_back(OrderedJson { { "ProductID", Text(p.ProductID) }, { "PurchaseCount", p.PurchaseCount } });
    OrderedJson flags = OrderedJson::object();
    for (auto const& [key, flag] : d.IsOfferUsed.data)
        flags[key] = flag;
    OrderedJson daily = nullptr;
    if (d.dailyQuests) {
        OrderedJson quests = OrderedJson::array();
        for (auto const& [tier, json] : d.dailyQuests->QuestJsons)
            quests.push_back(OrderedJson { { "Key", TierName(tier) }, { "Value", json } });
        daily = OrderedJson { { "CreateDate", Date(d.dailyQuests->CreateDate) }, { "QuestJsons", quests },
            { "CurrentTier", TierName(d.dailyQuests->CurrentTier) } };
    }

    OrderedJson out = OrderedJson::object();
    out["cashback"] = Number(d.cashback);
    out["sound"] = d.sound;
    out["music"] = d.music;
    out["highscore"] = Number(d.highscore);
    out["playcount"] = d.playcount;
    out["ads"] = d.ads;
    out["coins_double"] = Number(d.coins_double);
    out["coins"] = Number(d.coins);
    out["installDate"] = Date(d.installDate);
    out["subscribeRewardCollectedDate"] = Date(d.subscribeRewardCollectedDate);
    out["timers"] = timers;
    out["xp_double"] = Number(d.xp_double);
    out["xp"] = Number(d.xp);
    out["level"] = d.level;
    out["installDays"] = d.installDays;
    out["selectedTheme"] = d.selectedTheme;
    out["zombielandBetStep"] = d.zombielandBetStep;
    out["luckyFarmBetStep"] = d.luckyFarmBetStep;
    out["classicSevenBetStep"] = d.classicSevenBetStep;
    out["egyptBetStep"] = d.egyptBetStep;
    out["greceBetStep"] = d.greceBetStep;
    out["pirateBetStep"] = d.pirateBetStep;
    out["volume"] = Number(d.volume);
    out["spinCount"] = d.spinCount;
    out["winCoins"] = Number(d.winCoins);
    out["loseCoins"] = Number(d.loseCoins);
    out["winCount"] = Number(d.winCount);
    out["rtp"] = Number(d.rtp);
    out["appOpenCount"] = d.appOpenCount;
    out["firstOpen"] = d.firstOpen;
    out["listDataAnalytics"] = stats;
    out["coinsList"] = coins;
    out["apiToken"] = Text(d.apiToken);
    out["lastOpen"] = Date(d.lastOpen);
    out["daysInRow"] = d.daysInRow;
    out["questsData"] = Text(d.questsData);
    out["isX2BonusActive"] = d.isX2BonusActive;
    out["isBoughtSomething"] = d.isBoughtSomething;
    out["productsPurchaseCount"] = products;
    out["isChrismasOfferUsed"] = d.isChrismasOfferUsed;
    out["IsOfferUsed"] = OrderedJson { { "defaultValue", d.IsOfferUsed.defaultValue }, { "data", flags } };
    out["dailyQuests"] = daily;
    out["IsQuestsEnabled"] = d.IsQuestsEnabled;
    out["slotsOrder"] = Text(d.slotsOrder);
    out["slotSession"] = Text(d.slotSession);
    return out;
}

Result<CSGameData> GameDataJson::FromJson(const Json& json)
{
    if (!json.is_object())
        return Error::Make("the save must be a JSON object");
    CSGameData d;
    Members m(json, "");
    auto const timer = [](const Json& v, const std::string& path, const std::string& key) { return ReadTimer(v, path, key); };
    auto const stats = [](const Json& v, const std::string& path, const std::string& key) { return ReadStats(v, path, key); };
    auto const coin = [](const Json& v, const std::string& path, const std::string&) { return ReadInteger<int32_t>(v, path); };
    TRY_VOID(Field(m, "cashback", d.cashback, ReadFloat));
    TRY_VOID(Field(m, "sound", d.sound, ReadBool));
    TRY_VOID(Field(m, "music", d.music, ReadBool));
    TRY_VOID(Field(m, "highscore", d.highscore, ReadFloat));
    TRY_VOID(Field(m, "playcount", d.playcount, ReadInteger<uint32_t>));
    TRY_VOID(Field(m, "ads", d.ads, ReadBool));
    TRY_VOID(Field(m, "coins_double", d.coins_double, ReadDouble));
    TRY_VOID(Field(m, "coins", d.coins, ReadFloat));
    TRY_VOID(Field(m, "installDate", d.installDate, ReadDate));
    TRY_VOID(Field(m, "subscribeRewardCollectedDate", d.subscribeRewardCollectedDate, ReadDate));
    TRY_VOID(MapField(m, "timers", d.timers, timer));
    TRY_VOID(Field(m, "xp_double", d.xp_double, ReadDouble));
    TRY_VOID(Field(m, "xp", d.xp, ReadFloat));
    TRY_VOID(Field(m, "level", d.level, ReadInteger<int32_t>));
    TRY_VOID(Field(m, "installDays", d.installDays, ReadInteger<int32_t>));
    TRY_VOID(Field(m, "selectedTheme", d.selectedTheme, ReadString));
    TRY_VOID(Field(m, "zombielandBetStep", d.zombielandBetStep, ReadInteger<int32_t>));
    TRY_VOID(Field(m, "luckyFarmBetStep", d.luckyFarmBetStep, ReadInteger<int32_t>));
    TRY_VOID(Field(m, "classicSevenBetStep", d.classicSevenBetStep, ReadInteger<int32_t>));
    TRY_VOID(Field(m, "egyptBetStep", d.egyptBetStep, ReadInteger<int32_t>));
    TRY_VOID(Field(m, "greceBetStep", d.greceBetStep, ReadInteger<int32_t>));
    TRY_VOID(Field(m, "pirateBetStep", d.pirateBetStep, ReadInteger<int32_t>));
    TRY_VOID(Field(m, "volume", d.volume, ReadFloat));
    TRY_VOID(Field(m, "spinCount", d.spinCount, ReadInteger<int32_t>));
    TRY_VOID(Field(m, "winCoins", d.winCoins, ReadDouble));
    TRY_VOID(Field(m, "loseCoins", d.loseCoins, ReadDouble));
    TRY_VOID(Field(m, "winCount", d.winCount, ReadDouble));
    TRY_VOID(Field(m, "rtp", d.rtp, ReadDouble));
    TRY_VOID(Field(m, "appOpenCount", d.appOpenCount, ReadInteger<int32_t>));
    TRY_VOID(Field(m, "firstOpen", d.firstOpen, ReadBool));
    TRY_VOID(MapField(m, "listDataAnalytics", d.listDataAnalytics, stats));
    TRY_VOID(MapField(m, "coinsList", d.coinsList, coin));
    TRY_VOID(Field(m, "apiToken", d.apiToken, ReadNullableString));
    TRY_VOID(Field(m, "lastOpen", d.lastOpen, ReadDate));
    TRY_VOID(Field(m, "daysInRow", d.daysInRow, ReadInteger<int32_t>));
    TRY_VOID(Field(m, "questsData", d.questsData, ReadNullableString));
    TRY_VOID(Field(m, "isX2BonusActive", d.isX2BonusActive, ReadBool));
    TRY_VOID(Field(m, "isBoughtSomething", d.isBoughtSomething, ReadBool));
    TRY_VOID(Field(m, "productsPurchaseCount", d.productsPurchaseCount, ReadProducts));
    TRY_VOID(Field(m, "isChrismasOfferUsed", d.isChrismasOfferUsed, ReadBool));
    TRY_VOID(Field(m, "IsOfferUsed", d.IsOfferUsed, ReadOfferFlags));
    TRY_VOID(Field(m, "dailyQuests", d.dailyQuests, ReadDailyQuests));
    TRY_VOID(Field(m, "IsQuestsEnabled", d.IsQuestsEnabled, ReadBool));
    TRY_VOID(Field(m, "slotsOrder", d.slotsOrder, ReadNullableString));
    TRY_VOID(Field(m, "slotSession", d.slotSession, ReadNullableString));
    TRY_VOID(m.Finish());
    return d;
}
