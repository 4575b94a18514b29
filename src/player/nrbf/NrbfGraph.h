#pragma once

#include "engine/core/Result.h"
#include "player/nrbf/NrbfFormat.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nrbf {

struct MemberType {
    BinaryType type = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None; // Primitive and PrimitiveArray
    std::string_view className;                    // SystemClass and Class
    int32_t libraryId = 0;                         // Class
};

struct ClassInfo {
    std::string_view name;
    std::optional<std::string_view> library; // none for a system class
    uint32_t firstMember = 0;                // into Graph::memberNames / memberTypes
    uint32_t memberCount = 0;
};

// One member value or array item. Primitive bits are little-endian raw values; a Char holds its
// code point, a Decimal the offset (high half) and length (low half) of its text in the input.
// A reference's bits hold the index of the object it resolves to. A plain aggregate, so that
// tables of values copy as bytes: `Value {}` is a null.
struct Value {
    enum class Kind : uint8_t { Null, Primitive, Object, Reference };

    Kind kind;
    PrimitiveType primitive;
    uint32_t target; // Object: index into Graph::objects; Reference: the object id (as bits)
    uint64_t bits;

    int32_t ReferenceId() const { return static_cast<int32_t>(target); }
    // Object and Reference: the index into Graph::objects.
    uint32_t ObjectIndex() const { return kind == Kind::Object ? target : static_cast<uint32_t>(bits); }
};

struct Object {
    enum class Kind : uint8_t { Class, Array, String };

    Kind kind = Kind::Class;
    int32_t id = 0;
    uint32_t classIndex = 0; // Class
    uint32_t firstValue = 0; // Class members / Array items, into Graph::values
    uint32_t valueCount = 0;
    std::string_view text; // String
    MemberType itemType;   // Array
};

// Object ids to object indices. Streams number their objects densely from 1 (inline structs
// negatively), so ids below a limit live in two arrays that grow as ids come; any other id goes
// to a hash map.
class ObjectIndex {
public:
    // `initial` is the first size of each array, at most `denseLimit`.
    void Reset(uint32_t denseLimit, uint32_t initial = 0)
    {
        _limit = denseLimit;
        _positive.assign(std::min(initial, denseLimit), kNone);
        _negative.assign(std::min(initial, denseLimit), kNone);
        _sparse.clear();
    }

    // False when the id is taken already.
    bool Insert(int32_t id, uint32_t index)
    {
        uint32_t const magnitude = Magnitude(id);
        if (magnitude >= _limit)
            return _sparse.emplace(id, index).second;
        auto& table = id < 0 ? _negative : _positive;
        if (magnitude >= table.size()) [[unlikely]]
            table.resize(std::min<size_t>(_limit, std::max<size_t>(magnitude + 1, 2 * table.size())), kNone);
        uint32_t& slot = table[magnitude];
        if (slot != kNone)
            return false;
        slot = index;
        return true;
    }

    std::optional<uint32_t> Find(int32_t id) const
    {
        uint32_t const magnitude = Magnitude(id);
        if (magnitude < _limit) {
            auto const& table = id < 0 ? _negative : _positive;
            if (magnitude >= table.size() || table[magnitude] == kNone)
                return std::nullopt;
            return table[magnitude];
        }
        auto const it = _sparse.find(id);
        return it == _sparse.end() ? std::nullopt : std::optional<uint32_t>(it->second);
    }

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // The magnitude as unsigned: the most negative id has no positive counterpart.
    static uint32_t Magnitude(int32_t id) { return id < 0 ? 0u - static_cast<uint32_t>(id) : static_cast<uint32_t>(id); }

    uint32_t _limit = 0;
    std::vector<uint32_t> _positive;
    std::vector<uint32_t> _negative;
    std::unordered_map<int32_t, uint32_t> _sparse;
};

// A parsed stream: every object record with its values, in stream order. Strings point into
// the parsed bytes, which must outlive the graph. References are checked to resolve.
struct Graph {
    int32_t rootId = 0;
    size_t endOffset = 0; // just past the MessageEnd record
    std::vector<ClassInfo> classes;
    std::vector<std::string_view> memberNames;
    std::vector<MemberType> memberTypes;
    std::vector<Object> objects;
    std::vector<Value> values;
    ObjectIndex objectById;

    const Object* Find(int32_t id) const
    {
        auto const index = objectById.Find(id);
        return index ? &objects[*index] : nullptr;
    }
    const ClassInfo& ClassOf(const Object& object) const { return classes[object.classIndex]; }
    std::span<const Value> ValuesOf(const Object& object) const { return { values.data() + object.firstValue, object.valueCount }; }
    std::string_view MemberName(const ClassInfo& info, uint32_t i) const { return memberNames[info.firstMember + i]; }
};

struct ParseLimits {
    int maxDepth = 32;                // nesting of inline records
    uint32_t maxArrayItems = 1 << 20; // over all arrays: null runs cost a few bytes for any count
};

// Decides, before anything is built from it, whether a class may appear in the stream.
// `library` is the library's name for a library class and empty for a system class.
using ClassFilter = bool (*)(std::string_view name, std::optional<std::string_view> library);

// Reads one stream up to its MessageEnd; bytes after it are ignored. Every count and length is
// checked against the bytes left, every failure names its offset.
engine::Result<Graph> Parse(std::span<const uint8_t> bytes, ClassFilter filter, ParseLimits limits = {});

} // namespace nrbf
