#include "player/nrbf/NrbfWriter.h"

#include <bit>
#include <cstring>

namespace nrbf {

void Writer::Raw(uint32_t value)
{
    char bytes[4];
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes, &value, 4);
    } else {
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    _out.append(bytes, 4);
}

void Writer::Raw64(uint64_t value)
{
    char bytes[8];
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes, &value, 8);
    } else {
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    _out.append(bytes, 8);
}

void Writer::Single(float value) { Raw(std::bit_cast<uint32_t>(value)); }
void Writer::Double(double value) { Raw64(std::bit_cast<uint64_t>(value)); }

// Length in 7-bit groups, low group first, high bit set on every byte but the last.
void Writer::LengthPrefixed(std::string_view text)
{
    auto length = static_cast<uint32_t>(text.size());
    while (length >= 0x80) {
        _out.push_back(static_cast<char>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    _out.push_back(static_cast<char>(length));
    _out.append(text);
}

void Writer::Header(int32_t rootId)
{
    Byte(RecordType::SerializedStreamHeader);
    Int32(rootId);
    Int32(-1); // header id: no headers follow
    Int32(1);  // major version
    Int32(0);  // minor version
}

void Writer::Library(int32_t libraryId, std::string_view name)
{
    Byte(RecordType::BinaryLibrary);
    Int32(libraryId);
    LengthPrefixed(name);
}

void Writer::TypeInfo(BinaryType type, PrimitiveType primitive, std::string_view className, int32_t libraryId)
{
    switch (type) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray: _out.push_back(static_cast<char>(primitive)); break;
    case BinaryType::SystemClass: LengthPrefixed(className); break;
    case BinaryType::Class:
        LengthPrefixed(className);
        Int32(libraryId);
        break;
    default: break;
    }
}

void Writer::Class(const ClassShape& shape, int32_t objectId)
{
    // Shapes are few and static: a small open-addressed table keyed by address.
    size_t slot = (reinterpret_cast<uintptr_t>(&shape) >> 4) % kShapeSlots;
    while (_written[slot].shape && _written[slot].shape != &shape)
        slot = (slot + 1) % kShapeSlots;
    if (_written[slot].shape) {
        Byte(RecordType::ClassWithId);
        Int32(objectId);
        Int32(_written[slot].metadataId);
        return;
    }
    if (++_shapeCount < kShapeSlots) // past that, every object carries its metadata
        _written[slot] = { &shape, objectId };

    Byte(shape.libraryId == 0 ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
    Int32(objectId);
    LengthPrefixed(shape.name);
    Int32(static_cast<int32_t>(shape.members.size()));
    for (auto const& member : shape.members)
        LengthPrefixed(member.name);
    for (auto const& member : shape.members)
        _out.push_back(static_cast<char>(member.type));
    for (auto const& member : shape.members)
        TypeInfo(member.type, member.primitive, member.className, member.libraryId);
    if (shape.libraryId != 0)
        Int32(shape.libraryId);
}

void Writer::ObjectString(int32_t objectId, std::string_view value)
{
    Byte(RecordType::BinaryObjectString);
    Int32(objectId);
    LengthPrefixed(value);
}

void Writer::Reference(int32_t objectId)
{
    Byte(RecordType::MemberReference);
    Int32(objectId);
}

void Writer::Nulls(int32_t count)
{
    if (count <= 0)
        return;
    if (count == 1) {
        Null();
    } else if (count < 256) {
        Byte(RecordType::ObjectNullMultiple256);
        _out.push_back(static_cast<char>(count));
    } else {
        Byte(RecordType::ObjectNullMultiple);
        Int32(count);
    }
}

void Writer::ClassArray(int32_t objectId, int32_t length, BinaryType itemType, std::string_view itemClass, int32_t libraryId)
{
    Byte(RecordType::BinaryArray);
    Int32(objectId);
    _out.push_back(static_cast<char>(BinaryArrayType::Single));
    Int32(1); // rank
    Int32(length);
    _out.push_back(static_cast<char>(itemType));
    TypeInfo(itemType, PrimitiveType::None, itemClass, libraryId);
}

} // namespace nrbf
