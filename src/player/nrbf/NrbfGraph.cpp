#include "player/nrbf/NrbfGraph.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace nrbf {

namespace {

bool IsWirePrimitive(uint8_t code) { return code >= 1 && code <= 18 && code != 4; }

// Primitive types that may stand as a member's or an array's declared type: Null and String
// are never written raw.
bool IsRawPrimitive(uint8_t code) { return IsWirePrimitive(code) && code != 17 && code != 18; }

bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        // Eight ASCII bytes at a time: names and most texts are plain ASCII.
        while (i + 8 <= text.size()) {
            uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if ((word & 0x8080808080808080ULL) != 0)
                break;
            i += 8;
        }
        if (i >= text.size())
            break;
        auto const lead = static_cast<uint8_t>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        uint32_t codePoint = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07u;
        } else {
            return false;
        }
        if (i + static_cast<size_t>(length) > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            auto const next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        constexpr uint32_t kMinimum[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (codePoint < kMinimum[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

class Parser {
public:
    Parser(std::span<const uint8_t> bytes, ClassFilter filter, ParseLimits limits)
        : _bytes(bytes), _filter(filter), _limits(limits) { }

    engine::Result<Graph> Run()
    {
        // Sizes of a typical save per byte of stream, so the tables grow once or never.
        size_t const size = _bytes.size();
        _graph.objectById.Reset(static_cast<uint32_t>(std::min<size_t>(size / 32 + 64, 1u << 20)));
        _graph.objects.reserve(size / 24 + 16);
        _graph.values.reserve(size / 6 + 16);
        _graph.classes.reserve(size / 512 + 8);
        _graph.memberNames.reserve(size / 64 + 16);
        _graph.memberTypes.reserve(size / 64 + 16);
        ReadHeader();
        while (!_failed) {
            size_t const at = _pos;
            if (Remaining() == 0) {
                Fail(at, "the stream ends before its MessageEnd record");
                break;
            }
            uint8_t const code = U8();
            auto const type = static_cast<RecordType>(code);
            if (type == RecordType::MessageEnd) {
                _graph.endOffset = _pos;
                break;
            }
            if (type == RecordType::BinaryLibrary) {
                ReadLibrary();
                continue;
            }
            if (!IsObjectRecord(type)) {
                Fail(at, std::string("unexpected ") + std::string(RecordTypeName(code)) + " record at top level");
                break;
            }
            ReadObjectRecord(type, at, 0);
        }
        if (!_failed)
            CheckReferences();
        if (_failed)
            return engine::Error::Make(std::move(_error));
        return std::move(_graph);
    }

private:
    // ---- failure and raw reads ------------------------------------------------------------

    [[gnu::cold]] [[gnu::noinline]] void Fail(size_t offset, std::string message)
    {
        if (_failed)
            return;
        _failed = true;
        _error = "offset " + std::to_string(offset) + ": " + std::move(message);
    }

    size_t Remaining() const { return _bytes.size() - _pos; }

    bool Need(size_t count)
    {
        if (_failed || count > Remaining()) [[unlikely]]
            return NeedFailed(count);
        return true;
    }

    [[gnu::cold]] [[gnu::noinline]] bool NeedFailed(size_t count)
    {
        if (!_failed)
            Fail(_pos, "needs " + std::to_string(count) + " bytes, " + std::to_string(Remaining()) + " left");
        return false;
    }

    template<size_t N>
    uint64_t Raw()
    {
        if (!Need(N))
            return 0;
        uint64_t value = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&value, _bytes.data() + _pos, N); // a fixed size: no call
        } else {
            for (size_t i = 0; i < N; ++i)
                value |= static_cast<uint64_t>(_bytes[_pos + i]) << (8 * i);
        }
        _pos += N;
        return value;
    }

    static bool IsPlainNumber(PrimitiveType type)
    {
        switch (type) {
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan: return true;
        default: return false;
        }
    }

    // Reads `size` (1, 2, 4 or 8) bytes the caller has checked are there.
    uint64_t PeekFixed(size_t size)
    {
        uint64_t value = 0;
        if constexpr (std::endian::native == std::endian::little) {
            switch (size) {
            case 1: value = _bytes[_pos]; break;
            case 2: std::memcpy(&value, _bytes.data() + _pos, 2); break;
            case 4: std::memcpy(&value, _bytes.data() + _pos, 4); break;
            default: std::memcpy(&value, _bytes.data() + _pos, 8); break;
            }
        } else {
            for (size_t i = 0; i < size; ++i)
                value |= static_cast<uint64_t>(_bytes[_pos + i]) << (8 * i);
        }
        _pos += size;
        return value;
    }

    uint64_t RawLE(size_t size)
    {
        switch (size) {
        case 1: return Raw<1>();
        case 2: return Raw<2>();
        case 4: return Raw<4>();
        default: return Raw<8>();
        }
    }

    uint8_t U8() { return static_cast<uint8_t>(Raw<1>()); }
    int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(Raw<4>())); }

    // A count that each item will spend at least `bytesPerItem` bytes on.
    int32_t Count(const char* what, size_t bytesPerItem)
    {
        size_t const at = _pos;
        int32_t const count = I32();
        if (_failed)
            return 0;
        if (count < 0) {
            Fail(at, std::string(what) + " is negative (" + std::to_string(count) + ")");
            return 0;
        }
        if (bytesPerItem > 0 && static_cast<size_t>(count) > Remaining() / bytesPerItem) {
            Fail(at, std::string(what) + " " + std::to_string(count) + " exceeds the " + std::to_string(Remaining())
                    + " bytes left");
            return 0;
        }
        return count;
    }

    // Texts that become data are checked to be UTF-8; names (of classes, members, types)
    // are only compared, so they are taken as bytes.
    enum class Check { Utf8, Bytes };

    std::string_view LengthPrefixed(const char* what, Check check = Check::Utf8)
    {
        size_t const at = _pos;
        uint32_t length = 0;
        if (!_failed && _pos < _bytes.size() && _bytes[_pos] < 0x80) {
            length = _bytes[_pos++]; // the usual one-byte length
        } else {
            for (int shift = 0;; shift += 7) {
                uint8_t const part = U8();
                if (_failed)
                    return {};
                if (shift == 28 && (part & 0x80) != 0) {
                    Fail(at, std::string(what) + ": length prefix longer than 5 bytes");
                    return {};
                }
                if (shift == 28 && part > 0x07) {
                    Fail(at, std::string(what) + ": length beyond 2^31 - 1");
                    return {};
                }
                length |= static_cast<uint32_t>(part & 0x7F) << shift;
                if ((part & 0x80) == 0)
                    break;
            }
        }
        if (length > Remaining()) {
            Fail(at, std::string(what) + ": length " + std::to_string(length) + " exceeds the " + std::to_string(Remaining())
                    + " bytes left");
            return {};
        }
        std::string_view const text(reinterpret_cast<const char*>(_bytes.data() + _pos), length);
        _pos += length;
        if (check == Check::Utf8 && !IsValidUtf8(text)) {
            Fail(at, std::string(what) + " is not valid UTF-8");
            return {};
        }
        return text;
    }

    // ---- records ----------------------------------------------------------------------------

    static bool IsObjectRecord(RecordType type)
    {
        switch (type) {
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::BinaryObjectString:
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: return true;
        default: return false;
        }
    }

    void ReadHeader()
    {
        if (_bytes.size() < 17) {
            Fail(0, "not a save stream: " + std::to_string(_bytes.size()) + " bytes is shorter than its header");
            return;
        }
        if (U8() != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
            Fail(0, "not a save stream: it does not start with a SerializedStreamHeader record");
            return;
        }
        _graph.rootId = I32();
        I32(); // header id
        int32_t const major = I32();
        int32_t const minor = I32();
        if (major != 1 || minor != 0)
            Fail(9, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }

    void ReadLibrary()
    {
        size_t const at = _pos - 1;
        int32_t const id = I32();
        std::string_view const name = LengthPrefixed("library name");
        if (_failed)
            return;
        for (auto const& [known, _] : _libraries)
            if (known == id) {
                Fail(at, "library id " + std::to_string(id) + " is declared twice");
                return;
            }
        _libraries.emplace_back(id, name);
    }

    std::optional<std::string_view> LibraryName(int32_t id) const
    {
        for (auto const& [known, name] : _libraries)
            if (known == id)
                return name;
        return std::nullopt;
    }

    // Registers an object under its id; returns its index.
    uint32_t AddObject(const Object& object, size_t at)
    {
        if (object.id == 0) {
            Fail(at, "object id 0 is reserved");
            return 0;
        }
        auto const index = static_cast<uint32_t>(_graph.objects.size());
        if (!_graph.objectById.Insert(object.id, index)) {
            Fail(at, "object id " + std::to_string(object.id) + " is used twice");
            return 0;
        }
        _graph.objects.push_back(object);
        return index;
    }

    // Reads the record whose type byte (at `at`) was just consumed; returns the object index.
    uint32_t ReadObjectRecord(RecordType type, size_t at, int depth)
    {
        if (depth > _limits.maxDepth) {
            Fail(at, "records nest deeper than " + std::to_string(_limits.maxDepth));
            return 0;
        }
        switch (type) {
        case RecordType::ClassWithId: return ReadClassWithId(at, depth);
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: return ReadClassWithTypes(type, at, depth);
        case RecordType::BinaryObjectString: {
            Object object;
            object.kind = Object::Kind::String;
            object.id = I32();
            object.text = LengthPrefixed("string");
            return _failed ? 0 : AddObject(object, at);
        }
        case RecordType::BinaryArray: return ReadBinaryArray(at, depth);
        case RecordType::ArraySinglePrimitive: return ReadPrimitiveArray(at);
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: {
            Object object;
            object.kind = Object::Kind::Array;
            object.id = I32();
            int32_t const length = Count("array length", 0);
            object.itemType.type = type == RecordType::ArraySingleObject ? BinaryType::Object : BinaryType::String;
            return ReadRecordItems(object, length, at, depth);
        }
        default: Fail(at, "unexpected record"); return 0;
        }
    }

    uint32_t ReadClassWithTypes(RecordType type, size_t at, int depth)
    {
        int32_t const id = I32();
        ClassInfo info;
        info.name = LengthPrefixed("class name", Check::Bytes);
        // Each member spends at least a name byte and a type byte.
        int32_t const count = Count("member count", 2);
        if (_failed)
            return 0;
        info.firstMember = static_cast<uint32_t>(_graph.memberNames.size());
        info.memberCount = static_cast<uint32_t>(count);
        for (int32_t i = 0; i < count && !_failed; ++i)
            _graph.memberNames.push_back(LengthPrefixed("member name", Check::Bytes));
        size_t const typesAt = _pos;
        for (int32_t i = 0; i < count && !_failed; ++i) {
            uint8_t const code = U8();
            if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
                Fail(typesAt + static_cast<size_t>(i), "unknown member type " + std::to_string(code));
                return 0;
            }
            MemberType member;
            member.type = static_cast<BinaryType>(code);
            _graph.memberTypes.push_back(member);
        }
        for (int32_t i = 0; i < count && !_failed; ++i)
            ReadTypeInfo(_graph.memberTypes[info.firstMember + static_cast<uint32_t>(i)]);
        if (type == RecordType::ClassWithMembersAndTypes) {
            size_t const libraryAt = _pos;
            int32_t const libraryId = I32();
            if (_failed)
                return 0;
            info.library = LibraryName(libraryId);
            if (!info.library) {
                Fail(libraryAt, "class " + std::string(info.name) + " names undeclared library " + std::to_string(libraryId));
                return 0;
            }
        }
        if (_failed)
            return 0;
        if (!_filter(info.name, info.library)) {
            Fail(at, "class " + std::string(info.name) + " is not part of a save");
            return 0;
        }
        auto const classIndex = static_cast<uint32_t>(_graph.classes.size());
        _graph.classes.push_back(info);
        return ReadMembers(id, classIndex, at, depth);
    }

    void ReadTypeInfo(MemberType& member)
    {
        switch (member.type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: {
            size_t const at = _pos;
            uint8_t const code = U8();
            if (!_failed && !IsRawPrimitive(code)) {
                Fail(at, "invalid primitive type " + std::to_string(code));
                return;
            }
            member.primitive = static_cast<PrimitiveType>(code);
            break;
        }
        case BinaryType::SystemClass: member.className = LengthPrefixed("type name", Check::Bytes); break;
        case BinaryType::Class:
            member.className = LengthPrefixed("type name", Check::Bytes);
            member.libraryId = I32();
            break;
        default: break;
        }
    }

    uint32_t ReadClassWithId(size_t at, int depth)
    {
        int32_t const id = I32();
        size_t const metadataAt = _pos;
        int32_t const metadataId = I32();
        if (_failed)
            return 0;
        // Metadata lives with the class record that declared it; the object of that record
        // names its class.
        Object const* declaring = _graph.Find(metadataId);
        if (!declaring || declaring->kind != Object::Kind::Class) {
            Fail(metadataAt, "ClassWithId refers to unknown class metadata " + std::to_string(metadataId));
            return 0;
        }
        return ReadMembers(id, declaring->classIndex, at, depth);
    }

    uint32_t ReadMembers(int32_t id, uint32_t classIndex, size_t at, int depth)
    {
        uint32_t const memberCount = _graph.classes[classIndex].memberCount;
        uint32_t const firstMember = _graph.classes[classIndex].firstMember;
        // Every member value spends at least one byte: raw primitives are never empty.
        if (memberCount > Remaining()) {
            Fail(at, "class " + std::string(_graph.classes[classIndex].name) + " has " + std::to_string(memberCount)
                    + " members but only " + std::to_string(Remaining()) + " bytes are left");
            return 0;
        }
        Object object;
        object.kind = Object::Kind::Class;
        object.id = id;
        object.classIndex = classIndex;
        object.firstValue = static_cast<uint32_t>(_graph.values.size());
        object.valueCount = memberCount;
        uint32_t const index = AddObject(object, at);
        if (_failed)
            return 0;
        _graph.values.resize(_graph.values.size() + memberCount);
        for (uint32_t i = 0; i < memberCount && !_failed; ++i) {
            // By value: reading a nested record may grow the member tables.
            BinaryType const type = _graph.memberTypes[firstMember + i].type;
            PrimitiveType const primitive = _graph.memberTypes[firstMember + i].primitive;
            Value value;
            if (type != BinaryType::Primitive) {
                value = ReadValueRecord(depth + 1, nullptr);
            } else if (IsPlainNumber(primitive) && Remaining() >= 8) {
                // Numbers that need no check, straight from the bytes.
                value.kind = Value::Kind::Primitive;
                value.primitive = primitive;
                value.bits = PeekFixed(static_cast<size_t>(PrimitiveSize(primitive)));
            } else {
                value = ReadPrimitive(primitive);
            }
            _graph.values[object.firstValue + i] = value;
        }
        return index;
    }

    Value ReadPrimitive(PrimitiveType type)
    {
        Value value;
        value.kind = Value::Kind::Primitive;
        value.primitive = type;
        size_t const at = _pos;
        // The common fixed-size numbers straight from the bytes.
        if (type == PrimitiveType::Int32 || type == PrimitiveType::Double || type == PrimitiveType::Single
            || type == PrimitiveType::TimeSpan) {
            value.bits = RawLE(static_cast<size_t>(PrimitiveSize(type)));
            return value;
        }
        switch (type) {
        case PrimitiveType::Char: {
            if (!Need(1))
                return {};
            uint8_t const lead = _bytes[_pos];
            size_t const length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
            if (length == 0 || length > Remaining()
                || !IsValidUtf8({ reinterpret_cast<const char*>(_bytes.data() + _pos), length })) {
                Fail(at, "Char is not valid UTF-8");
                return {};
            }
            uint64_t codePoint = length == 1 ? lead : (lead & (0xFFu >> (length + 1)));
            for (size_t k = 1; k < length; ++k)
                codePoint = (codePoint << 6) | (_bytes[_pos + k] & 0x3Fu);
            _pos += length;
            value.bits = codePoint;
            return value;
        }
        case PrimitiveType::Decimal: {
            std::string_view const text = LengthPrefixed("Decimal");
            value.bits = (static_cast<uint64_t>(_pos - text.size()) << 32) | text.size();
            return value;
        }
        case PrimitiveType::DateTime: {
            value.bits = RawLE(8);
            if (!_failed && (value.bits & kDateTimeTicksMask) > 3'155'378'975'999'999'999ULL)
                Fail(at, "DateTime ticks beyond the year 9999");
            return value;
        }
        case PrimitiveType::Boolean: {
            value.bits = RawLE(1);
            if (!_failed && value.bits > 1)
                Fail(at, "Boolean byte " + std::to_string(value.bits) + " is neither 0 nor 1");
            return value;
        }
        default: {
            int const size = PrimitiveSize(type);
            if (size == 0) {
                Fail(at, "primitive " + std::string(PrimitiveTypeName(type)) + " cannot be read raw");
                return {};
            }
            value.bits = RawLE(static_cast<size_t>(size));
            return value;
        }
        }
    }

    // A member value or array item that is a record. In an array, a null run reports its
    // length through `nullRun`; elsewhere it is an error.
    Value ReadValueRecord(int depth, int32_t* nullRun)
    {
        for (;;) {
            size_t const at = _pos;
            uint8_t const code = U8();
            if (_failed)
                return {};
            auto const type = static_cast<RecordType>(code);
            switch (type) {
            case RecordType::BinaryLibrary: ReadLibrary(); continue;
            case RecordType::ObjectNull: return {};
            case RecordType::MemberReference: {
                Value value;
                value.kind = Value::Kind::Reference;
                value.target = static_cast<uint32_t>(I32());
                return value;
            }
            case RecordType::MemberPrimitiveTyped: {
                size_t const typeAt = _pos;
                uint8_t const primitive = U8();
                if (!_failed && !IsRawPrimitive(primitive)) {
                    Fail(typeAt, "invalid primitive type " + std::to_string(primitive));
                    return {};
                }
                return ReadPrimitive(static_cast<PrimitiveType>(primitive));
            }
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                if (!nullRun) {
                    Fail(at, "a run of nulls outside an array");
                    return {};
                }
                *nullRun = type == RecordType::ObjectNullMultiple256 ? U8() : Count("null count", 0);
                return {};
            }
            default:
                if (!IsObjectRecord(type)) {
                    Fail(at, "unexpected " + std::string(RecordTypeName(code)) + " record in a value");
                    return {};
                }
                Value value;
                value.kind = Value::Kind::Object;
                value.target = ReadObjectRecord(type, at, depth);
                return value;
            }
        }
    }

    bool SpendItems(int32_t length, size_t at)
    {
        if (static_cast<uint32_t>(length) > _limits.maxArrayItems - _arrayItems) {
            Fail(at, "arrays hold more than " + std::to_string(_limits.maxArrayItems) + " items");
            return false;
        }
        _arrayItems += static_cast<uint32_t>(length);
        return true;
    }

    uint32_t ReadBinaryArray(size_t at, int depth)
    {
        Object object;
        object.kind = Object::Kind::Array;
        object.id = I32();
        size_t const kindAt = _pos;
        uint8_t const arrayType = U8();
        int32_t const rank = I32();
        if (_failed)
            return 0;
        if (arrayType != static_cast<uint8_t>(BinaryArrayType::Single) || rank != 1) {
            Fail(kindAt, "only one-dimensional zero-based arrays are supported (array type " + std::to_string(arrayType)
                    + ", rank " + std::to_string(rank) + ")");
            return 0;
        }
        int32_t const length = Count("array length", 0);
        size_t const typeAt = _pos;
        uint8_t const itemType = U8();
        if (_failed)
            return 0;
        if (itemType > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
            Fail(typeAt, "unknown item type " + std::to_string(itemType));
            return 0;
        }
        object.itemType.type = static_cast<BinaryType>(itemType);
        ReadTypeInfo(object.itemType);
        if (_failed)
            return 0;
        if (object.itemType.type == BinaryType::Primitive)
            return ReadPrimitiveItems(object, length, at);
        return ReadRecordItems(object, length, at, depth);
    }

    uint32_t ReadPrimitiveArray(size_t at)
    {
        Object object;
        object.kind = Object::Kind::Array;
        object.id = I32();
        int32_t const length = Count("array length", 0);
        size_t const typeAt = _pos;
        uint8_t const primitive = U8();
        if (_failed)
            return 0;
        if (!IsRawPrimitive(primitive)) {
            Fail(typeAt, "invalid primitive type " + std::to_string(primitive));
            return 0;
        }
        object.itemType.type = BinaryType::Primitive;
        object.itemType.primitive = static_cast<PrimitiveType>(primitive);
        return ReadPrimitiveItems(object, length, at);
    }

    uint32_t ReadPrimitiveItems(Object object, int32_t length, size_t at)
    {
        size_t const size = static_cast<size_t>(std::max(PrimitiveSize(object.itemType.primitive), 1));
        if (static_cast<size_t>(length) > Remaining() / size) {
            Fail(at, "array of " + std::to_string(length) + " " + std::string(PrimitiveTypeName(object.itemType.primitive))
                    + " exceeds the " + std::to_string(Remaining()) + " bytes left");
            return 0;
        }
        if (!SpendItems(length, at))
            return 0;
        object.firstValue = static_cast<uint32_t>(_graph.values.size());
        object.valueCount = static_cast<uint32_t>(length);
        uint32_t const index = AddObject(object, at);
        for (int32_t i = 0; i < length && !_failed; ++i)
            _graph.values.push_back(ReadPrimitive(object.itemType.primitive));
        return index;
    }

    uint32_t ReadRecordItems(Object object, int32_t length, size_t at, int depth)
    {
        if (_failed || !SpendItems(length, at))
            return 0;
        object.firstValue = static_cast<uint32_t>(_graph.values.size());
        object.valueCount = static_cast<uint32_t>(length);
        uint32_t const index = AddObject(object, at);
        if (_failed)
            return 0;
        _graph.values.resize(_graph.values.size() + static_cast<size_t>(length));
        int32_t i = 0;
        while (i < length && !_failed) {
            size_t const itemAt = _pos;
            int32_t nulls = 0;
            Value const value = ReadValueRecord(depth + 1, &nulls);
            if (_failed)
                break;
            if (nulls == 0) {
                _graph.values[object.firstValue + static_cast<uint32_t>(i)] = value;
                ++i;
                continue;
            }
            if (nulls < 0 || nulls > length - i) {
                Fail(itemAt, "a run of " + std::to_string(nulls) + " nulls overruns the array's " + std::to_string(length - i)
                        + " remaining items");
                break;
            }
            i += nulls; // the items were created null
        }
        return index;
    }

    void CheckReferences()
    {
        for (auto const& value : _graph.values)
            if (value.kind == Value::Kind::Reference && !_graph.Find(value.ReferenceId())) {
                Fail(_graph.endOffset, "reference to missing object " + std::to_string(value.ReferenceId()));
                return;
            }
        if (!_graph.Find(_graph.rootId))
            Fail(_graph.endOffset, "the root object " + std::to_string(_graph.rootId) + " is missing");
    }

    std::span<const uint8_t> _bytes;
    ClassFilter _filter;
    ParseLimits _limits;
    size_t _pos = 0;
    bool _failed = false;
    std::string _error;
    uint32_t _arrayItems = 0;
    Graph _graph;
    std::vector<std::pair<int32_t, std::string_view>> _libraries;
};

} // namespace

engine::Result<Graph> Parse(std::span<const uint8_t> bytes, ClassFilter filter, ParseLimits limits)
{
    return Parser(bytes, filter, limits).Run();
}

} // namespace nrbf
