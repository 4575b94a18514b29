#pragma once

#include "engine/core/Result.h"
#include "player/nrbf/NrbfFormat.h"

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
struct Value {
    enum class Kind : uint8_t { Null, Primitive, Object, Reference };

    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    uint32_t target = 0; // Object: index into Graph::objects; Reference: the object id (as bits)
    uint64_t bits = 0;

    int32_t ReferenceId() const { return static_cast<int32_t>(target); }
};

struct Object {
    enum class Kind : uint8_t { Class, Array, String };

    Kind kind = Kind::Class;
    int32_t id = 0;
    uint32_t classIndex = 0; // Class
    uint32_t firstValue = 0; // Class members / Array items, into Graph::values
    uint32_t valueCount = 0;
    std::string_view text;   // String
    MemberType itemType;     // Array
};

// Object ids to object indices. Streams number their objects densely from 1 (inline structs
// negatively), so ids up to a limit live in two arrays; any other id goes to a hash map.
class ObjectIndex {
public:
    void Reset(uint32_t denseLimit)
    {
        _positive.assign(denseLimit, kNone);
        _negative.assign(denseLimit, kNone);
        _sparse.clear();
    }

    // False when the id is taken already.
    bool Insert(int32_t id, uint32_t index)
    {
        uint32_t* slot = Dense(id);
        if (!slot)
            return _sparse.emplace(id, index).second;
        if (*slot != kNone)
            return false;
        *slot = index;
        return true;
    }

    std::optional<uint32_t> Find(int32_t id) const
    {
        if (uint32_t const* slot = const_cast<ObjectIndex*>(this)->Dense(id))
            return *slot == kNone ? std::nullopt : std::optional<uint32_t>(*slot);
        auto const it = _sparse.find(id);
        return it == _sparse.end() ? std::nullopt : std::optional<uint32_t>(it->second);
    }

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    uint32_t* Dense(int32_t id)
    {
        // The magnitude as unsigned: the most negative id has no positive counterpart.
        uint32_t const magnitude = id < 0 ? 0u - static_cast<uint32_t>(id) : static_cast<uint32_t>(id);
        auto& table = id < 0 ? _negative : _positive;
        return magnitude < table.size() ? &table[magnitude] : nullptr;
    }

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
    std::span<const Value> ValuesOf(const Object& object) const
    {
        return { values.data() + object.firstValue, object.valueCount };
    }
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
