// Builds a player record from a parsed save stream. The record's shape drives the walk, so
// the walk is as deep as the record and no deeper; every value is checked for the type the
// member has, and a member the stream lacks keeps its new-player value.
#include "player/GameDataSerializer.h"
#include "player/SaveClassNames.h"
#include "player/nrbf/NrbfGraph.h"

#include <bit>
#include <cstring>

namespace {

using engine::Error;
using engine::Result;
using nrbf::Graph;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::Value;
namespace names = savenames;

constexpr std::string_view kGameClasses[] = {
    "CSGameData",
    "CSTimerData",
    "GameDataAnalytics",
    "ProductPurchaseCountSaveData",
    "DailyQuestsSaveData",
    "QuestTier",
};

bool IsSaveClass(std::string_view name, std::optional<std::string_view> library)
{
    if (!library) {
        constexpr std::string_view kComparers[] = {
            "System.Collections.Generic.GenericEqualityComparer`1[",
            "System.Collections.Generic.ObjectEqualityComparer`1[",
        };
        for (auto prefix : kComparers)
            if (name.starts_with(prefix))
                return true;
        return name.starts_with(names::kMapPrefix) || name.starts_with(names::kPairPrefix) || name.starts_with(names::kListPrefix);
    }
    // "Assembly-CSharp" with or without its version and key.
    std::string_view const shortName = library->substr(0, library->find(','));
    if (shortName != names::kGameLibraryShortName)
        return false;
    for (auto known : kGameClasses)
        if (name == known)
            return true;
    return name.starts_with(names::kOfferFlagsPrefix);
}

// Equality of two names without a call: eight bytes at a time, the last word overlapping.
[[gnu::always_inline]] inline bool SameName(std::string_view a, std::string_view b)
{
    size_t const size = a.size();
    if (size != b.size())
        return false;
    auto const word = [](const char* p) {
        uint64_t value;
        std::memcpy(&value, p, 8);
        return value;
    };
    if (size >= 8) {
        for (size_t i = 0; i + 8 <= size; i += 8)
            if (word(a.data() + i) != word(b.data() + i))
                return false;
        return word(a.data() + size - 8) == word(b.data() + size - 8);
    }
    for (size_t i = 0; i < size; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// A compiler-generated backing field "<name>k__BackingField" stands for the property `name`.
bool MemberNameIs(std::string_view stored, std::string_view wanted)
{
    if (SameName(stored, wanted))
        return true;
    constexpr std::string_view kSuffix = ">k__BackingField";
    return stored.size() == wanted.size() + kSuffix.size() + 1 && stored.front() == '<' && stored.ends_with(kSuffix) &&
        stored.substr(1, wanted.size()) == wanted;
}

std::string Describe(const Graph& g, const Value& v)
{
    switch (v.kind) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Primitive: return std::string(nrbf::PrimitiveTypeName(v.primitive));
    case Value::Kind::Reference:
    case Value::Kind::Object: {
        Object const* o = v.kind == Value::Kind::Object ? &g.objects[v.target] : g.Find(v.ReferenceId());
        if (!o)
            return "a missing object";
        if (o->kind == Object::Kind::String)
            return "a string";
        if (o->kind == Object::Kind::Array)
            return "an array";
        return "an object of class " + std::string(g.ClassOf(*o).name);
    }
    }
    return "?";
}

// Raw primitive bits as the record's types.
int32_t AsInt32(uint64_t bits) { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
double AsDouble(uint64_t bits) { return std::bit_cast<double>(bits); }
DateTime AsDate(uint64_t bits)
{
    // Kind 3 is the platform's local time in a repeated daylight-saving hour.
    return DateTime { static_cast<int64_t>(bits & nrbf::kDateTimeTicksMask),
        static_cast<DateTimeKind>(std::min<uint64_t>(bits >> nrbf::kDateTimeKindShift, 2)) };
}

// One member of a game class, read the same way from every object of that class: a primitive
// stored through `store`, or a text into `text` (null read as empty) or `nullableText` (null
// kept as none).
template<typename Record>
struct FieldBinding {
    std::string_view name;
    PrimitiveType primitive; // None for a text
    void (*store)(Record&, uint64_t bits) = nullptr;
    std::string Record::*text = nullptr;
    std::optional<std::string> Record::*nullableText = nullptr;
};

constexpr FieldBinding<GameDataAnalytics> kAnalyticsFields[] = {
    { "name", PrimitiveType::None, nullptr, &GameDataAnalytics::name },
    { "spinCount", PrimitiveType::Int32, [](GameDataAnalytics& r, uint64_t b) { r.spinCount = AsInt32(b); } },
    { "winCoins", PrimitiveType::Double, [](GameDataAnalytics& r, uint64_t b) { r.winCoins = AsDouble(b); } },
    { "winCoinsFormated", PrimitiveType::Double, [](GameDataAnalytics& r, uint64_t b) { r.winCoinsFormated = AsDouble(b); } },
    { "loseCoins", PrimitiveType::Double, [](GameDataAnalytics& r, uint64_t b) { r.loseCoins = AsDouble(b); } },
    { "rtp", PrimitiveType::Double, [](GameDataAnalytics& r, uint64_t b) { r.rtp = AsDouble(b); } },
    { "freeSpinCount", PrimitiveType::Int32, [](GameDataAnalytics& r, uint64_t b) { r.freeSpinCount = AsInt32(b); } },
    { "bonusCoinsWin", PrimitiveType::Double, [](GameDataAnalytics& r, uint64_t b) { r.bonusCoinsWin = AsDouble(b); } },
    { "bonusCoinsWinFormated", PrimitiveType::Double, [](GameDataAnalytics& r, uint64_t b) { r.bonusCoinsWinFormated = AsDouble(b); } },
    { "rtpWithBonus", PrimitiveType::Double, [](GameDataAnalytics& r, uint64_t b) { r.rtpWithBonus = AsDouble(b); } },
};

constexpr FieldBinding<CSTimerData> kTimerFields[] = {
    { "startDate", PrimitiveType::DateTime, [](CSTimerData& r, uint64_t b) { r.startDate = AsDate(b); } },
    { "time", PrimitiveType::TimeSpan, [](CSTimerData& r, uint64_t b) { r.time = TimeSpan { static_cast<int64_t>(b) }; } },
    { "key", PrimitiveType::None, nullptr, &CSTimerData::key },
};

constexpr FieldBinding<ProductPurchaseCountSaveData> kProductFields[] = {
    { "ProductID", PrimitiveType::None, nullptr, nullptr, &ProductPurchaseCountSaveData::ProductID },
    { "PurchaseCount", PrimitiveType::Int32, [](ProductPurchaseCountSaveData& r, uint64_t b) { r.PurchaseCount = AsInt32(b); } },
};

class Mapper {
public:
    explicit Mapper(const Graph& graph)
        : _g(graph)
        , _classes(graph.classes.size())
        , _hitPool(graph.memberNames.size() + 2 * graph.classes.size())
    {
        // Each class gets room for as many lookups as it has members, and two more.
        for (size_t c = 0; c < graph.classes.size(); ++c) {
            _classes[c].layout.hits = _hitPool.data() + graph.classes[c].firstMember + 2 * c;
            _classes[c].layout.capacity = graph.classes[c].memberCount + 2;
        }
    }

    Result<CSGameData> Run()
    {
        Object const* root = _g.Find(_g.rootId);
        if (!root || root->kind != Object::Kind::Class || _g.ClassOf(*root).name != "CSGameData")
            return Error::Make("the root object is not a CSGameData but " + (root ? DescribeObject(*root) : "missing"));
        CSGameData data;
        TRY_VOID(ReadGameData(*root, data));
        return data;
    }

private:
    // Where each looked-up member sits in one class, in lookup order. Many objects share a
    // class, so after the first one a lookup is a check of the name's address.
    struct Hit {
        const char* name = nullptr;
        uint32_t index = 0; // kMissing when the class lacks the member
    };
    struct Layout {
        Hit* hits = nullptr; // in the mapper's pool
        uint32_t capacity = 0;
        uint32_t size = 0;
    };
    static constexpr uint32_t kMissing = 0xFFFFFFFFu;

    // The members of one class object, looked up by name. Streams normally keep the member
    // order, so a search starts where the last one matched.
    class Fields {
    public:
        Fields(Mapper& mapper, const Object& o, std::string_view path)
            : _g(mapper._g)
            , _o(o)
            , _info(mapper._g.ClassOf(o))
            , _layout(mapper._classes[o.classIndex].layout)
            , _path(path)
        {
        }

        // `name` must be a literal: its address identifies the lookup.
        [[gnu::always_inline]] const Value* Find(std::string_view name)
        {
            uint32_t index = kMissing;
            if (_step < _layout.size && _layout.hits[_step].name == name.data()) {
                index = _layout.hits[_step].index;
            } else {
                index = Search(name);
                if (_step < _layout.capacity) {
                    _layout.hits[_step] = { name.data(), index };
                    _layout.size = std::max(_layout.size, _step + 1);
                }
            }
            ++_step;
            return index == kMissing ? nullptr : &_g.values[_o.firstValue + index];
        }

        std::string_view Path() const { return _path; }

    private:
        uint32_t Search(std::string_view name)
        {
            uint32_t const count = _info.memberCount;
            for (uint32_t i = _cursor; i < count; ++i)
                if (MemberNameIs(_g.MemberName(_info, i), name))
                    return _cursor = i + 1, i;
            for (uint32_t i = 0; i < _cursor && i < count; ++i)
                if (MemberNameIs(_g.MemberName(_info, i), name))
                    return _cursor = i + 1, i;
            return kMissing;
        }

        const Graph& _g;
        const Object& _o;
        const nrbf::ClassInfo& _info;
        Layout& _layout;
        std::string_view _path;
        uint32_t _cursor = 0;
        uint32_t _step = 0;
    };

    // Where a field table's members sit in one class, and which of them the class declares
    // with exactly the field's primitive type (those need no check per object).
    struct Plan {
        static constexpr size_t kMaxFields = 12;
        const void* bindings = nullptr;
        uint32_t index[kMaxFields] {};
        bool declared[kMaxFields] {};
    };

    template<typename Record, size_t N>
    const Plan& PlanFor(const Object& o, const FieldBinding<Record> (&bindings)[N])
    {
        static_assert(N <= Plan::kMaxFields);
        Plan& plan = _classes[o.classIndex].plan;
        if (plan.bindings == bindings)
            return plan;
        nrbf::ClassInfo const& info = _g.ClassOf(o);
        for (size_t f = 0; f < N; ++f) {
            plan.index[f] = kMissing;
            plan.declared[f] = false;
            for (uint32_t i = 0; i < info.memberCount; ++i)
                if (MemberNameIs(_g.MemberName(info, i), bindings[f].name)) {
                    nrbf::MemberType const& type = _g.memberTypes[info.firstMember + i];
                    plan.index[f] = i;
                    plan.declared[f] = bindings[f].primitive != PrimitiveType::None && type.type == nrbf::BinaryType::Primitive &&
                        type.primitive == bindings[f].primitive;
                    break;
                }
        }
        plan.bindings = bindings;
        return plan;
    }

    // Reads every field of the table from one object; a member the class lacks keeps its value.
    template<typename Record, size_t N>
    Result<void> ReadFields(const Object& o, const FieldBinding<Record> (&bindings)[N], std::string_view path, Record& out)
    {
        Plan const& plan = PlanFor(o, bindings);
        Value const* values = _g.values.data() + o.firstValue;
        // Unrolled, each field's type and store are constants: no call through a pointer.
#pragma GCC unroll 16
        for (size_t f = 0; f < N; ++f) {
            if (plan.index[f] == kMissing)
                continue;
            Value const& v = values[plan.index[f]];
            FieldBinding<Record> const& binding = bindings[f];
            if (binding.primitive == PrimitiveType::None) {
                auto const text = TRY(Text(v, path, binding.name));
                if (binding.nullableText)
                    out.*binding.nullableText = text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
                else
                    out.*binding.text = std::string(text ? *text : std::string_view {});
                continue;
            }
            if (!plan.declared[f] && (v.kind != Value::Kind::Primitive || v.primitive != binding.primitive))
                return WrongField(path, binding.name, binding.primitive, v);
            binding.store(out, v.bits);
        }
        return {};
    }

    [[gnu::cold]] [[gnu::noinline]] Error WrongField(
        std::string_view path, std::string_view member, PrimitiveType expected, const Value& v) const
    {
        return Fail(path, member, "expected " + std::string(nrbf::PrimitiveTypeName(expected)) + ", found " + Describe(_g, v));
    }

    std::string DescribeObject(const Object& o) const
    {
        Value v {};
        v.kind = Value::Kind::Object;
        v.target = static_cast<uint32_t>(&o - _g.objects.data());
        return Describe(_g, v);
    }

    static Error Fail(std::string_view path, std::string_view member, const std::string& detail)
    {
        return Error::Make(std::string(path) + "." + std::string(member) + ": " + detail);
    }

    // The object a value stands for; nullptr for null.
    [[gnu::always_inline]] const Object* Target(const Value& v) const
    {
        if (v.kind == Value::Kind::Object)
            return &_g.objects[v.target];
        if (v.kind == Value::Kind::Reference)
            return &_g.objects[v.ObjectIndex()]; // every reference was resolved
        return nullptr;
    }

    // Objects of one class are checked against one expected name once; after that a class
    // object passes here without a call.
    [[gnu::always_inline]] Result<const Object*> ClassObject(
        const Value& v, std::string_view path, std::string_view member, std::string_view className, bool prefix, bool nullable)
    {
        Object const* o = Target(v);
        if (o && o->kind == Object::Kind::Class && _classes[o->classIndex].checkedAs == className.data())
            return o;
        return CheckClassObject(v, path, member, className, prefix, nullable);
    }

    [[gnu::noinline]] Result<const Object*> CheckClassObject(
        const Value& v, std::string_view path, std::string_view member, std::string_view className, bool prefix, bool nullable)
    {
        Object const* o = Target(v);
        if (!o) {
            if (v.kind == Value::Kind::Null && nullable)
                return static_cast<const Object*>(nullptr);
            return Fail(path, member, "expected " + std::string(className) + ", found " + Describe(_g, v));
        }
        if (o->kind != Object::Kind::Class)
            return Fail(path, member, "expected " + std::string(className) + ", found " + Describe(_g, v));
        const char*& checked = _classes[o->classIndex].checkedAs;
        if (checked == className.data())
            return o;
        std::string_view const name = _g.ClassOf(*o).name;
        if (!(prefix ? name.starts_with(className) : name == className))
            return Fail(path, member, "expected " + std::string(className) + ", found " + Describe(_g, v));
        checked = className.data();
        return o;
    }

    template<typename T>
    Result<void> Primitive(const Value* v, std::string_view path, std::string_view member, PrimitiveType type, T& out)
    {
        if (!v)
            return {};
        if (v->kind != Value::Kind::Primitive || v->primitive != type)
            return Fail(path, member, "expected " + std::string(nrbf::PrimitiveTypeName(type)) + ", found " + Describe(_g, *v));
        if constexpr (std::is_same_v<T, bool>)
            out = v->bits != 0;
        else if constexpr (std::is_same_v<T, float>)
            out = std::bit_cast<float>(static_cast<uint32_t>(v->bits));
        else if constexpr (std::is_same_v<T, double>)
            out = std::bit_cast<double>(v->bits);
        else if constexpr (std::is_same_v<T, DateTime>)
            out = DateTime { static_cast<int64_t>(v->bits & nrbf::kDateTimeTicksMask),
                // Kind 3 is the platform's local time in a repeated daylight-saving hour.
                static_cast<DateTimeKind>(std::min<uint64_t>(v->bits >> nrbf::kDateTimeKindShift, 2)) };
        else if constexpr (std::is_same_v<T, TimeSpan>)
            out = TimeSpan { static_cast<int64_t>(v->bits) };
        else
            out = static_cast<T>(v->bits);
        return {};
    }

    Result<void> Get(Fields& f, std::string_view member, bool& out)
    {
        return Primitive(f.Find(member), f.Path(), member, PrimitiveType::Boolean, out);
    }
    Result<void> Get(Fields& f, std::string_view member, int32_t& out)
    {
        return Primitive(f.Find(member), f.Path(), member, PrimitiveType::Int32, out);
    }
    Result<void> Get(Fields& f, std::string_view member, uint32_t& out)
    {
        return Primitive(f.Find(member), f.Path(), member, PrimitiveType::UInt32, out);
    }
    Result<void> Get(Fields& f, std::string_view member, float& out)
    {
        return Primitive(f.Find(member), f.Path(), member, PrimitiveType::Single, out);
    }
    Result<void> Get(Fields& f, std::string_view member, double& out)
    {
        return Primitive(f.Find(member), f.Path(), member, PrimitiveType::Double, out);
    }
    Result<void> Get(Fields& f, std::string_view member, DateTime& out)
    {
        return Primitive(f.Find(member), f.Path(), member, PrimitiveType::DateTime, out);
    }
    Result<void> Get(Fields& f, std::string_view member, TimeSpan& out)
    {
        return Primitive(f.Find(member), f.Path(), member, PrimitiveType::TimeSpan, out);
    }

    // The text of a string value, kept in the graph; nullptr for null.
    [[gnu::always_inline]] Result<const std::string_view*> Text(const Value& v, std::string_view path, std::string_view member)
    {
        if (Object const* o = Target(v); o && o->kind == Object::Kind::String)
            return &o->text;
        return CheckText(v, path, member);
    }

    [[gnu::noinline]] Result<const std::string_view*> CheckText(const Value& v, std::string_view path, std::string_view member)
    {
        if (v.kind == Value::Kind::Null)
            return static_cast<const std::string_view*>(nullptr);
        Object const* o = Target(v);
        if (!o || o->kind != Object::Kind::String)
            return Fail(path, member, "expected a string, found " + Describe(_g, v));
        return &o->text;
    }

    Result<void> Get(Fields& f, std::string_view member, std::optional<std::string>& out)
    {
        Value const* v = f.Find(member);
        if (!v)
            return {};
        auto const text = TRY(Text(*v, f.Path(), member));
        out = text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
        return {};
    }

    // A null string reads as empty where the record has no "none".
    Result<void> Get(Fields& f, std::string_view member, std::string& out)
    {
        Value const* v = f.Find(member);
        if (!v)
            return {};
        auto const text = TRY(Text(*v, f.Path(), member));
        out = text ? std::string(*text) : std::string();
        return {};
    }

    // Calls onItem for each present item of an array value; nullptr array for null.
    const Object* ArrayObject(const Value& v) const
    {
        Object const* o = Target(v);
        return o && o->kind == Object::Kind::Array ? o : nullptr;
    }

    // The platform's map: Version, Comparer, HashSize and, once it held entries, KeyValuePairs.
    template<typename OnEntry>
    Result<void> Map(const Value* v, std::string_view path, std::string_view member, OnEntry&& onEntry)
    {
        if (!v)
            return {};
        Object const* map = TRY(ClassObject(*v, path, member, names::kMapPrefix, true, true));
        if (!map)
            return {};
        Fields fields(*this, *map, path);
        Value const* pairs = fields.Find("KeyValuePairs");
        if (!pairs || pairs->kind == Value::Kind::Null)
            return {};
        Object const* array = ArrayObject(*pairs);
        if (!array)
            return Fail(path, member, "expected an array of pairs, found " + Describe(_g, *pairs));
        uint32_t pairClass = kMissing;
        uint32_t keyIndex = kMissing;
        uint32_t valueIndex = kMissing;
        for (Value const& item : _g.ValuesOf(*array)) {
            Object const* pair = TRY(ClassObject(item, path, member, names::kPairPrefix, true, false));
            if (pair->classIndex != pairClass) {
                Fields pairFields(*this, *pair, path);
                Value const* key = pairFields.Find("key");
                Value const* value = pairFields.Find("value");
                if (!key || !value)
                    return Fail(path, member, "a pair without key or value");
                pairClass = pair->classIndex;
                keyIndex = static_cast<uint32_t>(key - (_g.values.data() + pair->firstValue));
                valueIndex = static_cast<uint32_t>(value - (_g.values.data() + pair->firstValue));
            }
            Value const* key = &_g.values[pair->firstValue + keyIndex];
            Value const* value = &_g.values[pair->firstValue + valueIndex];
            auto const text = TRY(Text(*key, path, member));
            if (!text)
                return Fail(path, member, "a null key");
            TRY_VOID(onEntry(*text, *value));
        }
        return {};
    }

    template<typename T>
    static Result<void> Insert(std::map<std::string, T>& map, std::string_view key, T value, std::string_view path, std::string_view member)
    {
        // Saves list keys in order, so the end is nearly always the place.
        size_t const before = map.size();
        map.emplace_hint(map.end(), std::string(key), std::move(value));
        if (map.size() == before)
            return Fail(path, member, "key \"" + std::string(key) + "\" appears twice");
        return {};
    }

    // Reads a map entry through `read` straight into its place in the map. A repeated key is
    // read aside first, so that a bad value is still the reason given before the repetition.
    template<typename T, typename Read>
    static Result<void> Entry(
        std::map<std::string, T>& map, std::string_view key, std::string_view path, std::string_view member, Read&& read)
    {
        // Saves list keys in order, so the end is nearly always the place.
        size_t const before = map.size();
        auto const it = map.emplace_hint(map.end(), std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
        if (map.size() != before)
            return read(it->second);
        T value {};
        TRY_VOID(read(value));
        return Insert(map, key, std::move(value), path, member);
    }

    // The platform's list: the first _size items of _items.
    // `reserveIn`, when given, is the vector the items end up in, reserved for them.
    template<typename OnItem, typename Items = std::vector<int>>
    Result<void> List(const Value* v, std::string_view path, std::string_view member, OnItem&& onItem, Items* reserveIn = nullptr)
    {
        if (!v)
            return {};
        Object const* list = TRY(ClassObject(*v, path, member, names::kListPrefix, true, true));
        if (!list)
            return {};
        Fields fields(*this, *list, path);
        int32_t size = 0;
        TRY_VOID(Get(fields, "_size", size));
        Value const* items = fields.Find("_items");
        Object const* array = items ? ArrayObject(*items) : nullptr;
        if (items && !array && items->kind != Value::Kind::Null)
            return Fail(path, member, "expected an item array, found " + Describe(_g, *items));
        uint32_t const available = array ? array->valueCount : 0;
        if (size < 0 || static_cast<uint32_t>(size) > available)
            return Fail(path, member, "size " + std::to_string(size) + " but " + std::to_string(available) + " items");
        auto const values = array ? _g.ValuesOf(*array) : std::span<const Value> {};
        if (reserveIn)
            reserveIn->reserve(static_cast<size_t>(size));
        for (int32_t i = 0; i < size; ++i)
            TRY_VOID(onItem(values[static_cast<size_t>(i)]));
        return {};
    }

    Result<QuestTier> Tier(const Value& v, std::string_view path, std::string_view member)
    {
        int32_t number = 0;
        if (v.kind == Value::Kind::Primitive) {
            TRY_VOID(Primitive(&v, path, member, PrimitiveType::Int32, number));
        } else {
            Object const* o = TRY(ClassObject(v, path, member, "QuestTier", false, false));
            Fields fields(*this, *o, path);
            Value const* inner = fields.Find("value__");
            if (!inner)
                return Fail(path, member, "a QuestTier without value__");
            TRY_VOID(Primitive(inner, path, member, PrimitiveType::Int32, number));
        }
        if (number < 0 || number > static_cast<int32_t>(QuestTier::High))
            return Fail(path, member, std::to_string(number) + " is not a quest tier");
        return static_cast<QuestTier>(number);
    }

    Result<void> ReadTimer(const Value& v, std::string_view key, CSTimerData& out)
    {
        Object const* o = TRY(ClassObject(v, "CSGameData.timers", key, "CSTimerData", false, false));
        return ReadFields(*o, kTimerFields, "CSTimerData", out);
    }

    Result<void> ReadAnalytics(const Value& v, std::string_view key, GameDataAnalytics& out)
    {
        Object const* o = TRY(ClassObject(v, "CSGameData.listDataAnalytics", key, "GameDataAnalytics", false, false));
        return ReadFields(*o, kAnalyticsFields, "GameDataAnalytics", out);
    }

    Result<void> ReadOfferFlags(const Value* v, SaveDataWithId<bool>& out)
    {
        if (!v)
            return {};
        Object const* o = TRY(ClassObject(*v, "CSGameData", "IsOfferUsed", names::kOfferFlagsPrefix, true, true));
        if (!o)
            return {};
        Fields f(*this, *o, "CSGameData.IsOfferUsed");
        TRY_VOID(Get(f, "defaultValue", out.defaultValue));
        return Map(f.Find("data"), "CSGameData.IsOfferUsed", "data", [&](std::string_view key, const Value& value) -> Result<void> {
            return Entry(out.data, key, "CSGameData.IsOfferUsed", "data",
                [&](bool& flag) { return Primitive(&value, "CSGameData.IsOfferUsed.data", key, PrimitiveType::Boolean, flag); });
        });
    }

    Result<void> ReadDailyQuests(const Value* v, std::optional<DailyQuestsSaveData>& out)
    {
        if (!v)
            return {};
        Object const* o = TRY(ClassObject(*v, "CSGameData", "dailyQuests", "DailyQuestsSaveData", false, true));
        if (!o) {
            out.reset();
            return {};
        }
        DailyQuestsSaveData daily;
        Fields f(*this, *o, "DailyQuestsSaveData");
        TRY_VOID(Get(f, "CreateDate", daily.CreateDate));
        auto const readPair = [&](const Value& item) -> Result<void> {
            Object const* pair = TRY(ClassObject(item, "DailyQuestsSaveData", "QuestJsons", names::kPairPrefix, true, false));
            Fields pf(*this, *pair, "DailyQuestsSaveData.QuestJsons");
            Value const* key = pf.Find("key");
            Value const* value = pf.Find("value");
            if (!key || !value)
                return Fail("DailyQuestsSaveData", "QuestJsons", "a pair without key or value");
            QuestTier const tier = TRY(Tier(*key, "DailyQuestsSaveData.QuestJsons", "key"));
            auto const text = TRY(Text(*value, "DailyQuestsSaveData.QuestJsons", "value"));
            daily.QuestJsons.emplace_back(tier, text ? std::string(*text) : std::string());
            return {};
        };
        TRY_VOID(List(f.Find("QuestJsons"), "DailyQuestsSaveData", "QuestJsons", readPair, &daily.QuestJsons));
        if (Value const* tier = f.Find("CurrentTier"))
            daily.CurrentTier = TRY(Tier(*tier, "DailyQuestsSaveData", "CurrentTier"));
        out = std::move(daily);
        return {};
    }

    Result<void> ReadGameData(const Object& root, CSGameData& d)
    {
        Fields f(*this, root, "CSGameData");
        TRY_VOID(Get(f, "cashback", d.cashback));
        TRY_VOID(Get(f, "sound", d.sound));
        TRY_VOID(Get(f, "music", d.music));
        TRY_VOID(Get(f, "highscore", d.highscore));
        TRY_VOID(Get(f, "playcount", d.playcount));
        TRY_VOID(Get(f, "ads", d.ads));
        TRY_VOID(Get(f, "coins_double", d.coins_double));
        TRY_VOID(Get(f, "coins", d.coins));
        TRY_VOID(Get(f, "installDate", d.installDate));
        TRY_VOID(Get(f, "subscribeRewardCollectedDate", d.subscribeRewardCollectedDate));
        auto const readTimer = [&](std::string_view key, const Value& value) -> Result<void> {
            return Entry(d.timers, key, "CSGameData", "timers", [&](CSTimerData& timer) { return ReadTimer(value, key, timer); });
        };
        TRY_VOID(Map(f.Find("timers"), "CSGameData", "timers", readTimer));
        TRY_VOID(Get(f, "xp_double", d.xp_double));
        TRY_VOID(Get(f, "xp", d.xp));
        TRY_VOID(Get(f, "level", d.level));
        TRY_VOID(Get(f, "installDays", d.installDays));
        TRY_VOID(Get(f, "selectedTheme", d.selectedTheme));
        TRY_VOID(Get(f, "zombielandBetStep", d.zombielandBetStep));
        TRY_VOID(Get(f, "luckyFarmBetStep", d.luckyFarmBetStep));
        TRY_VOID(Get(f, "classicSevenBetStep", d.classicSevenBetStep));
        TRY_VOID(Get(f, "egyptBetStep", d.egyptBetStep));
        TRY_VOID(Get(f, "greceBetStep", d.greceBetStep));
        TRY_VOID(Get(f, "pirateBetStep", d.pirateBetStep));
        TRY_VOID(Get(f, "volume", d.volume));
        TRY_VOID(Get(f, "spinCount", d.spinCount));
        TRY_VOID(Get(f, "winCoins", d.winCoins));
        TRY_VOID(Get(f, "loseCoins", d.loseCoins));
        TRY_VOID(Get(f, "winCount", d.winCount));
        TRY_VOID(Get(f, "rtp", d.rtp));
        TRY_VOID(Get(f, "appOpenCount", d.appOpenCount));
        TRY_VOID(Get(f, "firstOpen", d.firstOpen));
        auto const readStats = [&](std::string_view key, const Value& value) -> Result<void> {
            return Entry(d.listDataAnalytics, key, "CSGameData", "listDataAnalytics",
                [&](GameDataAnalytics& stats) { return ReadAnalytics(value, key, stats); });
        };
        TRY_VOID(Map(f.Find("listDataAnalytics"), "CSGameData", "listDataAnalytics", readStats));
        auto const readCoins = [&](std::string_view key, const Value& value) -> Result<void> {
            return Entry(d.coinsList, key, "CSGameData", "coinsList",
                [&](int32_t& coins) { return Primitive(&value, "CSGameData.coinsList", key, PrimitiveType::Int32, coins); });
        };
        TRY_VOID(Map(f.Find("coinsList"), "CSGameData", "coinsList", readCoins));
        TRY_VOID(Get(f, "apiToken", d.apiToken));
        TRY_VOID(Get(f, "lastOpen", d.lastOpen));
        TRY_VOID(Get(f, "daysInRow", d.daysInRow));
        TRY_VOID(Get(f, "questsData", d.questsData));
        TRY_VOID(Get(f, "isX2BonusActive", d.isX2BonusActive));
        TRY_VOID(Get(f, "isBoughtSomething", d.isBoughtSomething));
        auto const readProduct = [&](const Value& item) -> Result<void> {
            // A null slot inside the list's size has nothing to count; it is dropped.
            Object const* o = TRY(ClassObject(item, "CSGameData", "productsPurchaseCount", "ProductPurchaseCountSaveData", false, true));
            if (!o)
                return {};
            // Read in place: a failure drops the whole record.
            return ReadFields(*o, kProductFields, "ProductPurchaseCountSaveData", d.productsPurchaseCount.emplace_back());
        };
        TRY_VOID(List(f.Find("productsPurchaseCount"), "CSGameData", "productsPurchaseCount", readProduct, &d.productsPurchaseCount));
        TRY_VOID(Get(f, "isChrismasOfferUsed", d.isChrismasOfferUsed));
        TRY_VOID(ReadOfferFlags(f.Find("IsOfferUsed"), d.IsOfferUsed));
        TRY_VOID(ReadDailyQuests(f.Find("dailyQuests"), d.dailyQuests));
        TRY_VOID(Get(f, "IsQuestsEnabled", d.IsQuestsEnabled));
        TRY_VOID(Get(f, "slotsOrder", d.slotsOrder));
        TRY_VOID(Get(f, "slotSession", d.slotSession));
        return {};
    }

    const Graph& _g;
    // What the walk has learnt about each class of the stream.
    struct ClassCache {
        Layout layout;
        Plan plan;
        const char* checkedAs = nullptr; // the expected name (by address) its objects last passed as
    };
    std::vector<ClassCache> _classes;
    std::vector<Hit> _hitPool;
};

} // namespace

Result<CSGameData> GameDataSerializer::Deserialize(std::span<const uint8_t> bytes)
{
    auto graph = nrbf::Parse(bytes, IsSaveClass);
    if (graph.IsError())
        return graph.GetError();
    return Mapper(graph.Value()).Run();
}
