#pragma once

#include "player/nrbf/NrbfFormat.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nrbf {

// One member of a class record's metadata.
struct MemberSpec {
    std::string_view name;
    BinaryType type;
    PrimitiveType primitive = PrimitiveType::None; // for Primitive and PrimitiveArray
    std::string_view className = {};               // for SystemClass and Class
    int32_t libraryId = 0;                         // for Class
};

// A class record's metadata. libraryId 0 marks a system class (no library).
struct ClassShape {
    std::string_view name;
    int32_t libraryId;
    std::span<const MemberSpec> members;
};

// Appends MS-NRBF records to a byte string. It knows the record layouts and writes a class's
// metadata once: later objects of the same shape become ClassWithId records. Object ids and
// the order of objects are the caller's business.
class Writer {
public:
    explicit Writer(std::string& out)
        : _out(out)
    {
    }

    void Header(int32_t rootId);
    void Library(int32_t libraryId, std::string_view name);
    void MessageEnd() { Byte(RecordType::MessageEnd); }

    // The record that opens an object of `shape`; its member values follow.
    void Class(const ClassShape& shape, int32_t objectId);

    void Boolean(bool value) { _out.push_back(value ? '\1' : '\0'); }
    void Int32(int32_t value) { Raw(static_cast<uint32_t>(value)); }
    void UInt32(uint32_t value) { Raw(value); }
    void Single(float value);
    void Double(double value);
    void DateTime(int64_t ticks, uint8_t kind)
    {
        Raw64((static_cast<uint64_t>(kind) << kDateTimeKindShift) | (static_cast<uint64_t>(ticks) & kDateTimeTicksMask));
    }
    void TimeSpan(int64_t ticks) { Raw64(static_cast<uint64_t>(ticks)); }

    void ObjectString(int32_t objectId, std::string_view value);
    void Reference(int32_t objectId);
    void Null() { Byte(RecordType::ObjectNull); }
    // A run of null array items in the shortest record form.
    void Nulls(int32_t count);
    // A one-dimensional, zero-based array of class or system-class items.
    void ClassArray(int32_t objectId, int32_t length, BinaryType itemType, std::string_view itemClass, int32_t libraryId);

private:
    void Byte(RecordType type) { _out.push_back(static_cast<char>(type)); }
    void Raw(uint32_t value);
    void Raw64(uint64_t value);
    void LengthPrefixed(std::string_view text);
    void TypeInfo(BinaryType type, PrimitiveType primitive, std::string_view className, int32_t libraryId);

    struct Written {
        const ClassShape* shape = nullptr;
        int32_t metadataId = 0;
    };
    static constexpr size_t kShapeSlots = 64;

    std::string& _out;
    Written _written[kShapeSlots];
    size_t _shapeCount = 0;
};

} // namespace nrbf
