#include "player/nrbf/NrbfGraph.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace nrbf {

namespace {

bool IsWirePrimitive(uint8_t code) { return code >= 1 && code <= 18 && code != 4; }

// Primitive types that may stand as a member's or an array's declared type: Null and String
// are never written raw.
bool IsRawPrimitive(uint8_t code) { return IsWirePrimitive(code) && code != 17 && code != 18; }

// Whether `text` is plain ASCII, eight bytes at a time (the last word overlapping).
[[gnu::always_inline]] inline bool IsAscii(const char* text, size_t size)
{
    auto const word = [&](size_t at) {
        uint64_t value;
        std::memcpy(&value, text + at, 8);
        return value;
    };
    uint64_t bits = 0;
    if (size >= 8) {
        for (size_t i = 0; i + 8 <= size; i += 8)
            bits |= word(i);
        bits |= word(size - 8);
    } else if (size >= 4) {
        uint32_t head;
        uint32_t tail;
        std::memcpy(&head, text, 4);
        std::memcpy(&tail, text + size - 4, 4);
        bits = head | tail;
    } else {
        for (size_t i = 0; i < size; ++i)
            bits |= static_cast<uint8_t>(text[i]);
    }
    return (bits & 0x8080808080808080ULL) == 0;
}

[[gnu::noinline]] bool IsValidUtf8Sequence(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        // Runs of ASCII eight bytes at a time.
        while (i + 8 <= text.size() && IsAscii(text.data() + i, 8))
            i += 8;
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

// Names and most texts are plain ASCII.
[[gnu::always_inline]] inline bool IsValidUtf8(std::string_view text)
{
    return IsAscii(text.data(), text.size()) || IsValidUtf8Sequence(text);
}

// How a member of a class is read, worked out once per class: the byte count of a number
// that needs no check, or one of the other ways.
enum : uint8_t {
    kReadRecord = 0,    // a record: a string, an object, a reference, a null
    kReadPrimitive = 9, // a primitive with a check or a variable size
    kReadBoolean = 10,  // a byte that must be 0 or 1
    kReadDateTime = 11, // eight bytes whose ticks must lie before the year 10000
    // 1, 2, 4 and 8: a plain number of that many bytes
};

constexpr uint64_t kMaxDateTimeTicks = 3'155'378'975'999'999'999ULL;

struct MemberRead {
    uint8_t read = kReadRecord;
    PrimitiveType primitive = PrimitiveType::None;
};

uint8_t ReadOf(const MemberType& member)
{
    if (member.type != BinaryType::Primitive)
        return kReadRecord;
    switch (member.primitive) {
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
    case PrimitiveType::TimeSpan: return static_cast<uint8_t>(PrimitiveSize(member.primitive));
    case PrimitiveType::Boolean: return kReadBoolean;
    case PrimitiveType::DateTime: return kReadDateTime;
    default: return kReadPrimitive;
    }
}

// Value tables grow and are handed over as bytes.
static_assert(std::is_trivial_v<Value>);

class Parser {
public:
    Parser(std::span<const uint8_t> bytes, ClassFilter filter, ParseLimits limits)
        : _begin(bytes.data())
        , _p(bytes.data())
        , _end(bytes.data() + bytes.size())
        , _filter(filter)
        , _limits(limits)
    {
    }

    engine::Result<Graph> Run()
    {
        // Sizes of a typical save per byte of stream, so the tables grow once or never.
        size_t const size = Size();
        _graph.objectById.Reset(static_cast<uint32_t>(std::min<size_t>(size / 32 + 64, 1u << 20)),
            static_cast<uint32_t>(std::min<size_t>(size / 64 + 16, 1u << 20)));
        _graph.objects.reserve(size / 64 + 16);
        GrowValues(static_cast<uint32_t>(std::min<size_t>(size / 20 + 16, 1u << 16)));
        _graph.classes.reserve(size / 512 + 8);
        _graph.memberNames.reserve(size / 128 + 16);
        _graph.memberTypes.reserve(size / 128 + 16);
        _memberReads.reserve(size / 128 + 16);
        _references.reserve(size / 128 + 16);
        if (ReadHeader())
            ReadRecords();
        if (!_failed)
            CheckReferences();
        if (_failed)
            return engine::Error::Make(std::move(_error));
        _graph.values.assign(_values, _values + _valueCount);
        return std::move(_graph);
    }

    ~Parser() { std::allocator<Value>().deallocate(_values, _valueCapacity); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

private:
    // ---- failure and raw reads ------------------------------------------------------------
    //
    // Every read checks the bytes left; a failed step records the first reason and returns,
    // and its callers stop at once.

    // `message` makes the text; it runs out of line, so the reads stay small.
    template<typename Message>
    [[gnu::cold]] [[gnu::noinline]] void Fail(size_t offset, const Message& message)
    {
        if (_failed)
            return;
        _failed = true;
        _error = "offset " + std::to_string(offset) + ": " + std::string(message());
    }

    size_t Size() const { return static_cast<size_t>(_end - _begin); }
    size_t Offset() const { return static_cast<size_t>(_p - _begin); }
    size_t Remaining() const { return static_cast<size_t>(_end - _p); }

    [[gnu::cold]] [[gnu::noinline]] void NeedFailed(size_t count)
    {
        Fail(Offset(), [&] { return "needs " + std::to_string(count) + " bytes, " + std::to_string(Remaining()) + " left"; });
    }

    // Little-endian bytes the caller has checked are there.
    template<size_t N>
    uint64_t Load() const
    {
        uint64_t value = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&value, _p, N); // a fixed size: no call
        } else {
            for (size_t i = 0; i < N; ++i)
                value |= static_cast<uint64_t>(_p[i]) << (8 * i);
        }
        return value;
    }

    template<size_t N>
    bool Raw(uint64_t& out)
    {
        if (Remaining() < N) [[unlikely]] {
            NeedFailed(N);
            return false;
        }
        out = Load<N>();
        _p += N;
        return true;
    }

    bool RawLE(size_t size, uint64_t& out)
    {
        switch (size) {
        case 1: return Raw<1>(out);
        case 2: return Raw<2>(out);
        case 4: return Raw<4>(out);
        default: return Raw<8>(out);
        }
    }

    bool U8(uint8_t& out)
    {
        if (_p == _end) [[unlikely]] {
            NeedFailed(1);
            return false;
        }
        out = *_p++;
        return true;
    }

    bool I32(int32_t& out)
    {
        uint64_t bits = 0;
        if (!Raw<4>(bits))
            return false;
        out = static_cast<int32_t>(static_cast<uint32_t>(bits));
        return true;
    }

    // A count that each item will spend at least `bytesPerItem` bytes on; false on failure.
    bool Count(const char* what, size_t bytesPerItem, int32_t& count)
    {
        size_t const at = Offset();
        if (!I32(count))
            return false;
        if (count < 0) [[unlikely]] {
            Fail(at, [&] { return std::string(what) + " is negative (" + std::to_string(count) + ")"; });
            return false;
        }
        if (bytesPerItem > 0 && static_cast<size_t>(count) > Remaining() / bytesPerItem) [[unlikely]] {
            Fail(at, [&] {
                return std::string(what) + " " + std::to_string(count) + " exceeds the " + std::to_string(Remaining()) + " bytes left";
            });
            return false;
        }
        return true;
    }

    // Texts that become data are checked to be UTF-8; names (of classes, members, types)
    // are only compared, so they are taken as bytes.
    enum class Check { Utf8, Bytes };

    // False on failure.
    [[gnu::always_inline]] bool LengthPrefixed(const char* what, Check check, std::string_view& text)
    {
        size_t const at = Offset();
        uint32_t length = 0;
        if (_p != _end && *_p < 0x80) [[likely]] {
            length = *_p++; // the usual one-byte length
        } else if (!LongLength(what, at, length)) {
            return false;
        }
        if (length > Remaining()) [[unlikely]] {
            Fail(at, [&] {
                return std::string(what) + ": length " + std::to_string(length) + " exceeds the " + std::to_string(Remaining()) +
                    " bytes left";
            });
            return false;
        }
        text = { reinterpret_cast<const char*>(_p), length };
        _p += length;
        if (check == Check::Utf8 && !IsValidUtf8(text)) [[unlikely]] {
            Fail(at, [&] { return std::string(what) + " is not valid UTF-8"; });
            return false;
        }
        return true;
    }

    [[gnu::noinline]] bool LongLength(const char* what, size_t at, uint32_t& length)
    {
        for (int shift = 0;; shift += 7) {
            uint8_t part = 0;
            if (!U8(part))
                return false;
            if (shift == 28 && (part & 0x80) != 0) {
                Fail(at, [&] { return std::string(what) + ": length prefix longer than 5 bytes"; });
                return false;
            }
            if (shift == 28 && part > 0x07) {
                Fail(at, [&] { return std::string(what) + ": length beyond 2^31 - 1"; });
                return false;
            }
            length |= static_cast<uint32_t>(part & 0x7F) << shift;
            if ((part & 0x80) == 0)
                return true;
        }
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

    bool ReadHeader()
    {
        if (Size() < 17) {
            Fail(0, [&] { return "not a save stream: " + std::to_string(Size()) + " bytes is shorter than its header"; });
            return false;
        }
        if (*_p != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
            Fail(0, [&] { return "not a save stream: it does not start with a SerializedStreamHeader record"; });
            return false;
        }
        ++_p;
        _graph.rootId = static_cast<int32_t>(static_cast<uint32_t>(Load<4>()));
        _p += 4;
        _p += 4; // header id
        auto const major = static_cast<int32_t>(static_cast<uint32_t>(Load<4>()));
        _p += 4;
        auto const minor = static_cast<int32_t>(static_cast<uint32_t>(Load<4>()));
        _p += 4;
        if (major != 1 || minor != 0) {
            Fail(9, [&] { return "unsupported format version " + std::to_string(major) + "." + std::to_string(minor); });
            return false;
        }
        return true;
    }

    void ReadRecords()
    {
        for (;;) {
            size_t const at = Offset();
            if (_p == _end) {
                Fail(at, [&] { return "the stream ends before its MessageEnd record"; });
                return;
            }
            uint8_t const code = *_p++;
            auto const type = static_cast<RecordType>(code);
            if (type == RecordType::MessageEnd) {
                _graph.endOffset = Offset();
                return;
            }
            if (type == RecordType::BinaryLibrary) {
                if (!ReadLibrary())
                    return;
                continue;
            }
            if (!IsObjectRecord(type)) {
                Fail(at, [&] { return std::string("unexpected ") + std::string(RecordTypeName(code)) + " record at top level"; });
                return;
            }
            ReadObjectRecord(type, at, 0);
            if (_failed)
                return;
        }
    }

    bool ReadLibrary()
    {
        size_t const at = Offset() - 1;
        int32_t id = 0;
        std::string_view name;
        if (!I32(id) || !LengthPrefixed("library name", Check::Utf8, name))
            return false;
        for (auto const& [known, _] : _libraries)
            if (known == id) {
                Fail(at, [&] { return "library id " + std::to_string(id) + " is declared twice"; });
                return false;
            }
        _libraries.emplace_back(id, name);
        return true;
    }

    std::optional<std::string_view> LibraryName(int32_t id) const
    {
        for (auto const& [known, name] : _libraries)
            if (known == id)
                return name;
        return std::nullopt;
    }

    // Registers a new object under its id and appends it; nullptr on failure.
    [[gnu::always_inline]] Object* AddObject(int32_t id, Object::Kind kind, size_t at)
    {
        if (id == 0) [[unlikely]] {
            Fail(at, [&] { return "object id 0 is reserved"; });
            return nullptr;
        }
        auto const index = static_cast<uint32_t>(_graph.objects.size());
        if (!_graph.objectById.Insert(id, index)) [[unlikely]] {
            Fail(at, [&] { return "object id " + std::to_string(id) + " is used twice"; });
            return nullptr;
        }
        Object& object = _graph.objects.emplace_back();
        object.kind = kind;
        object.id = id;
        return &object;
    }

    uint32_t LastIndex() const { return static_cast<uint32_t>(_graph.objects.size() - 1); }

    // Takes `count` value slots at the end of the values; returns the first. The caller writes
    // every slot it takes before the graph gets them, so the table grows without filling them.
    uint32_t TakeValues(uint32_t count)
    {
        uint32_t const first = _valueCount;
        if (count > _valueCapacity - first) [[unlikely]]
            GrowValues(static_cast<uint32_t>(std::max<size_t>(2 * size_t { _valueCapacity }, size_t { first } + count)));
        _valueCount = first + count;
        return first;
    }

    [[gnu::noinline]] void GrowValues(uint32_t capacity)
    {
        std::allocator<Value> allocator;
        Value* values = allocator.allocate(capacity);
        if (_valueCount > 0)
            std::memcpy(static_cast<void*>(values), _values, size_t { _valueCount } * sizeof(Value));
        allocator.deallocate(_values, _valueCapacity);
        _values = values;
        _valueCapacity = capacity;
    }

    // The records most values are (a reference, a null, a short string), read on a short path
    // into `out`. No, with nothing read, leaves anything else to the general reads, and so
    // anything that could fail there but a taken id: they report it with its reason.
    enum class Quick { Done, Failed, No };

    [[gnu::always_inline]] Quick QuickValue(const uint8_t*& p, Value& out, uint32_t slot, int depth)
    {
        if (_end - p < 6)
            return Quick::No;
        uint8_t const code = p[0];
        if (code == static_cast<uint8_t>(RecordType::MemberReference)) {
            out = { Value::Kind::Reference, PrimitiveType::None, LoadU32(p + 1), 0 };
            _references.push_back(slot);
            p += 5;
            return Quick::Done;
        }
        if (code == static_cast<uint8_t>(RecordType::ObjectNull)) {
            out = {};
            p += 1;
            return Quick::Done;
        }
        if (code != static_cast<uint8_t>(RecordType::BinaryObjectString) || depth > _limits.maxDepth || p[5] >= 0x80)
            return Quick::No;
        size_t const length = p[5];
        if (length > static_cast<size_t>(_end - p) - 6)
            return Quick::No;
        std::string_view const text(reinterpret_cast<const char*>(p + 6), length);
        if (!IsValidUtf8(text))
            return Quick::No;
        size_t const at = static_cast<size_t>(p - _begin);
        Object* object = AddObject(static_cast<int32_t>(LoadU32(p + 1)), Object::Kind::String, at);
        if (!object)
            return Quick::Failed;
        object->text = text;
        out = { Value::Kind::Object, PrimitiveType::None, LastIndex(), 0 };
        p += 6 + length;
        return Quick::Done;
    }

    static uint32_t LoadU32(const uint8_t* p)
    {
        uint32_t value;
        std::memcpy(&value, p, 4);
        if constexpr (std::endian::native != std::endian::little)
            value = __builtin_bswap32(value);
        return value;
    }

    [[gnu::cold]] [[gnu::noinline]] void DepthFailed(size_t at)
    {
        Fail(at, [&] { return "records nest deeper than " + std::to_string(_limits.maxDepth); });
    }

    // Reads the record whose type byte (at `at`) was just consumed; returns the object index
    // (meaningless once failed).
    uint32_t ReadObjectRecord(RecordType type, size_t at, int depth)
    {
        if (depth > _limits.maxDepth) [[unlikely]] {
            DepthFailed(at);
            return 0;
        }
        switch (type) {
        case RecordType::ClassWithId: return ReadClassWithId(at, depth);
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: return ReadClassWithTypes(type, at, depth);
        case RecordType::BinaryObjectString: return ReadString(at);
        case RecordType::BinaryArray: return ReadBinaryArray(at, depth);
        case RecordType::ArraySinglePrimitive: return ReadPrimitiveArray(at);
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: {
            int32_t id = 0;
            int32_t length = 0;
            if (!I32(id) || !Count("array length", 0, length))
                return 0;
            MemberType item;
            item.type = type == RecordType::ArraySingleObject ? BinaryType::Object : BinaryType::String;
            return ReadRecordItems(id, item, length, at, depth);
        }
        default: Fail(at, [&] { return "unexpected record"; }); return 0;
        }
    }

    uint32_t ReadString(size_t at)
    {
        int32_t id = 0;
        std::string_view text;
        if (!I32(id) || !LengthPrefixed("string", Check::Utf8, text))
            return 0;
        Object* object = AddObject(id, Object::Kind::String, at);
        if (!object)
            return 0;
        object->text = text;
        return LastIndex();
    }

    uint32_t ReadClassWithTypes(RecordType type, size_t at, int depth)
    {
        int32_t id = 0;
        ClassInfo info;
        std::string_view name;
        int32_t count = 0;
        // Each member spends at least a name byte and a type byte.
        if (!I32(id) || !LengthPrefixed("class name", Check::Bytes, name) || !Count("member count", 2, count))
            return 0;
        info.name = name;
        info.firstMember = static_cast<uint32_t>(_graph.memberNames.size());
        info.memberCount = static_cast<uint32_t>(count);
        // The count is bounded by the bytes left, so the member tables grow by it at once.
        size_t const first = info.firstMember;
        auto const members = static_cast<size_t>(count);
        _graph.memberNames.resize(first + members);
        _graph.memberTypes.resize(first + members);
        _memberReads.resize(first + members);
        std::string_view* names = _graph.memberNames.data() + first;
        MemberType* types = _graph.memberTypes.data() + first;
        MemberRead* reads = _memberReads.data() + first;
        for (size_t i = 0; i < members; ++i)
            if (!LengthPrefixed("member name", Check::Bytes, names[i]))
                return 0;
        size_t const typesAt = Offset();
        // A type byte past the end fails only after the ones before it passed.
        size_t const present = std::min(members, Remaining());
        for (size_t i = 0; i < present; ++i) {
            uint8_t const code = _p[i];
            if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
                _p += i + 1;
                Fail(typesAt + i, [&] { return "unknown member type " + std::to_string(code); });
                return 0;
            }
            types[i].type = static_cast<BinaryType>(code);
        }
        _p += present;
        if (present < members) {
            NeedFailed(1);
            return 0;
        }
        for (size_t i = 0; i < members; ++i) {
            if (!ReadTypeInfo(types[i]))
                return 0;
            reads[i] = { ReadOf(types[i]), types[i].primitive };
        }
        if (type == RecordType::ClassWithMembersAndTypes) {
            size_t const libraryAt = Offset();
            int32_t libraryId = 0;
            if (!I32(libraryId))
                return 0;
            info.library = LibraryName(libraryId);
            if (!info.library) {
                Fail(libraryAt,
                    [&] { return "class " + std::string(info.name) + " names undeclared library " + std::to_string(libraryId); });
                return 0;
            }
        }
        if (!_filter(info.name, info.library)) {
            Fail(at, [&] { return "class " + std::string(info.name) + " is not part of a save"; });
            return 0;
        }
        auto const classIndex = static_cast<uint32_t>(_graph.classes.size());
        _graph.classes.push_back(info);
        return ReadMembers(id, classIndex, at, depth);
    }

    [[gnu::always_inline]] bool ReadTypeInfo(MemberType& member)
    {
        switch (member.type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: {
            size_t const at = Offset();
            uint8_t code = 0;
            if (!U8(code))
                return false;
            if (!IsRawPrimitive(code)) {
                Fail(at, [&] { return "invalid primitive type " + std::to_string(code); });
                return false;
            }
            member.primitive = static_cast<PrimitiveType>(code);
            return true;
        }
        case BinaryType::SystemClass: return LengthPrefixed("type name", Check::Bytes, member.className);
        case BinaryType::Class: return LengthPrefixed("type name", Check::Bytes, member.className) && I32(member.libraryId);
        default: return true;
        }
    }

    uint32_t ReadClassWithId(size_t at, int depth)
    {
        int32_t id = 0;
        if (!I32(id))
            return 0;
        size_t const metadataAt = Offset();
        int32_t metadataId = 0;
        if (!I32(metadataId))
            return 0;
        // Metadata lives with the class record that declared it; the object of that record
        // names its class.
        Object const* declaring = _graph.Find(metadataId);
        if (!declaring || declaring->kind != Object::Kind::Class) [[unlikely]] {
            Fail(metadataAt, [&] { return "ClassWithId refers to unknown class metadata " + std::to_string(metadataId); });
            return 0;
        }
        return ReadMembers(id, declaring->classIndex, at, depth);
    }

    uint32_t ReadMembers(int32_t id, uint32_t classIndex, size_t at, int depth)
    {
        uint32_t const memberCount = _graph.classes[classIndex].memberCount;
        uint32_t const firstMember = _graph.classes[classIndex].firstMember;
        // Every member value spends at least one byte: raw primitives are never empty.
        if (memberCount > Remaining()) [[unlikely]] {
            Fail(at, [&] {
                return "class " + std::string(_graph.classes[classIndex].name) + " has " + std::to_string(memberCount) +
                    " members but only " + std::to_string(Remaining()) + " bytes are left";
            });
            return 0;
        }
        Object* object = AddObject(id, Object::Kind::Class, at);
        if (!object)
            return 0;
        uint32_t const firstValue = TakeValues(memberCount);
        object->classIndex = classIndex;
        object->firstValue = firstValue;
        object->valueCount = memberCount;
        uint32_t const index = LastIndex();
        // Numbers and the common records go straight from the bytes through a local cursor;
        // anything else goes through the general reads, after which the tables are looked up
        // anew (a nested record may have grown them).
        MemberRead const* reads = _memberReads.data() + firstMember;
        Value* out = _values + firstValue;
        const uint8_t* p = _p;
        for (uint32_t i = 0; i < memberCount; ++i) {
            MemberRead const read = reads[i];
            if (read.read - 1u < 8u && _end - p >= 8) {
                uint64_t bits;
                std::memcpy(&bits, p, 8);
                if constexpr (std::endian::native != std::endian::little)
                    bits = __builtin_bswap64(bits);
                out[i] = { Value::Kind::Primitive, read.primitive, 0, bits & (~0ULL >> (64 - 8 * read.read)) };
                p += read.read;
                continue;
            }
            if (read.read == kReadRecord) {
                Quick const quick = QuickValue(p, out[i], firstValue + i, depth + 1);
                if (quick == Quick::Done)
                    continue;
                if (quick == Quick::Failed)
                    return 0;
            } else if (read.read == kReadBoolean && p != _end && *p <= 1) {
                out[i] = { Value::Kind::Primitive, PrimitiveType::Boolean, 0, *p };
                ++p;
                continue;
            } else if (read.read == kReadDateTime && _end - p >= 8) {
                uint64_t bits;
                std::memcpy(&bits, p, 8);
                if constexpr (std::endian::native != std::endian::little)
                    bits = __builtin_bswap64(bits);
                if ((bits & kDateTimeTicksMask) <= kMaxDateTimeTicks) {
                    out[i] = { Value::Kind::Primitive, PrimitiveType::DateTime, 0, bits };
                    p += 8;
                    continue;
                }
            }
            // The general reads take the rest, and report what is wrong.
            _p = p;
            Value const value =
                read.read == kReadRecord ? ReadValueRecord(depth + 1, nullptr, firstValue + i) : ReadPrimitive(read.primitive);
            if (_failed)
                return 0;
            p = _p;
            reads = _memberReads.data() + firstMember;
            out = _values + firstValue;
            out[i] = value;
        }
        _p = p;
        return index;
    }

    Value ReadPrimitive(PrimitiveType type)
    {
        Value value {};
        value.kind = Value::Kind::Primitive;
        value.primitive = type;
        size_t const at = Offset();
        switch (type) {
        case PrimitiveType::Char: {
            if (_p == _end) {
                NeedFailed(1);
                return {};
            }
            uint8_t const lead = *_p;
            size_t const length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
            if (length == 0 || length > Remaining() || !IsValidUtf8({ reinterpret_cast<const char*>(_p), length })) {
                Fail(at, [&] { return "Char is not valid UTF-8"; });
                return {};
            }
            uint64_t codePoint = length == 1 ? lead : (lead & (0xFFu >> (length + 1)));
            for (size_t k = 1; k < length; ++k)
                codePoint = (codePoint << 6) | (_p[k] & 0x3Fu);
            _p += length;
            value.bits = codePoint;
            return value;
        }
        case PrimitiveType::Decimal: {
            std::string_view text;
            if (!LengthPrefixed("Decimal", Check::Utf8, text))
                return {};
            value.bits = (static_cast<uint64_t>(Offset() - text.size()) << 32) | text.size();
            return value;
        }
        case PrimitiveType::DateTime: {
            if (!Raw<8>(value.bits))
                return {};
            if ((value.bits & kDateTimeTicksMask) > kMaxDateTimeTicks)
                Fail(at, [&] { return "DateTime ticks beyond the year 9999"; });
            return value;
        }
        case PrimitiveType::Boolean: {
            if (!Raw<1>(value.bits))
                return {};
            if (value.bits > 1)
                Fail(at, [&] { return "Boolean byte " + std::to_string(value.bits) + " is neither 0 nor 1"; });
            return value;
        }
        default: {
            int const size = PrimitiveSize(type);
            if (size == 0) {
                Fail(at, [&] { return "primitive " + std::string(PrimitiveTypeName(type)) + " cannot be read raw"; });
                return {};
            }
            if (!RawLE(static_cast<size_t>(size), value.bits))
                return {};
            return value;
        }
        }
    }

    // A member value or array item that is a record, bound for `slot` of the values. In an
    // array, a null run reports its length through `nullRun`; elsewhere it is an error.
    Value ReadValueRecord(int depth, int32_t* nullRun, uint32_t slot)
    {
        for (;;) {
            size_t const at = Offset();
            uint8_t code = 0;
            if (!U8(code))
                return {};
            auto const type = static_cast<RecordType>(code);
            switch (type) {
            case RecordType::BinaryLibrary:
                if (!ReadLibrary())
                    return {};
                continue;
            case RecordType::ObjectNull: return {};
            case RecordType::MemberReference: {
                Value value {};
                int32_t id = 0;
                if (!I32(id))
                    return {};
                value.kind = Value::Kind::Reference;
                value.target = static_cast<uint32_t>(id);
                _references.push_back(slot);
                return value;
            }
            case RecordType::BinaryObjectString: {
                if (depth > _limits.maxDepth) [[unlikely]] {
                    DepthFailed(at);
                    return {};
                }
                Value value {};
                value.kind = Value::Kind::Object;
                value.target = ReadString(at);
                return value;
            }
            case RecordType::MemberPrimitiveTyped: {
                size_t const typeAt = Offset();
                uint8_t primitive = 0;
                if (!U8(primitive))
                    return {};
                if (!IsRawPrimitive(primitive)) {
                    Fail(typeAt, [&] { return "invalid primitive type " + std::to_string(primitive); });
                    return {};
                }
                return ReadPrimitive(static_cast<PrimitiveType>(primitive));
            }
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                if (!nullRun) {
                    Fail(at, [&] { return "a run of nulls outside an array"; });
                    return {};
                }
                if (type == RecordType::ObjectNullMultiple256) {
                    uint8_t count = 0;
                    if (U8(count))
                        *nullRun = count;
                } else {
                    Count("null count", 0, *nullRun);
                }
                return {};
            }
            default:
                if (!IsObjectRecord(type)) {
                    Fail(at, [&] { return "unexpected " + std::string(RecordTypeName(code)) + " record in a value"; });
                    return {};
                }
                Value value {};
                value.kind = Value::Kind::Object;
                value.target = ReadObjectRecord(type, at, depth);
                return value;
            }
        }
    }

    bool SpendItems(int32_t length, size_t at)
    {
        if (static_cast<uint32_t>(length) > _limits.maxArrayItems - _arrayItems) {
            Fail(at, [&] { return "arrays hold more than " + std::to_string(_limits.maxArrayItems) + " items"; });
            return false;
        }
        _arrayItems += static_cast<uint32_t>(length);
        return true;
    }

    uint32_t ReadBinaryArray(size_t at, int depth)
    {
        int32_t id = 0;
        if (!I32(id))
            return 0;
        size_t const kindAt = Offset();
        uint8_t arrayType = 0;
        int32_t rank = 0;
        if (!U8(arrayType) || !I32(rank))
            return 0;
        if (arrayType != static_cast<uint8_t>(BinaryArrayType::Single) || rank != 1) {
            Fail(kindAt, [&] {
                return "only one-dimensional zero-based arrays are supported (array type " + std::to_string(arrayType) + ", rank " +
                    std::to_string(rank) + ")";
            });
            return 0;
        }
        int32_t length = 0;
        if (!Count("array length", 0, length))
            return 0;
        size_t const typeAt = Offset();
        uint8_t itemType = 0;
        if (!U8(itemType))
            return 0;
        if (itemType > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
            Fail(typeAt, [&] { return "unknown item type " + std::to_string(itemType); });
            return 0;
        }
        MemberType item;
        item.type = static_cast<BinaryType>(itemType);
        if (!ReadTypeInfo(item))
            return 0;
        if (item.type == BinaryType::Primitive)
            return ReadPrimitiveItems(id, item, length, at);
        return ReadRecordItems(id, item, length, at, depth);
    }

    uint32_t ReadPrimitiveArray(size_t at)
    {
        int32_t id = 0;
        int32_t length = 0;
        if (!I32(id) || !Count("array length", 0, length))
            return 0;
        size_t const typeAt = Offset();
        uint8_t primitive = 0;
        if (!U8(primitive))
            return 0;
        if (!IsRawPrimitive(primitive)) {
            Fail(typeAt, [&] { return "invalid primitive type " + std::to_string(primitive); });
            return 0;
        }
        MemberType item;
        item.type = BinaryType::Primitive;
        item.primitive = static_cast<PrimitiveType>(primitive);
        return ReadPrimitiveItems(id, item, length, at);
    }

    // An array object of length items of that type, its value slots taken; null on failure.
    Object* AddArray(int32_t id, const MemberType& item, int32_t length, size_t at, uint32_t& firstValue)
    {
        if (!SpendItems(length, at))
            return nullptr;
        Object* object = AddObject(id, Object::Kind::Array, at);
        if (!object)
            return nullptr;
        firstValue = TakeValues(static_cast<uint32_t>(length));
        object->firstValue = firstValue;
        object->valueCount = static_cast<uint32_t>(length);
        object->itemType = item;
        return object;
    }

    uint32_t ReadPrimitiveItems(int32_t id, const MemberType& item, int32_t length, size_t at)
    {
        size_t const size = static_cast<size_t>(std::max(PrimitiveSize(item.primitive), 1));
        if (static_cast<size_t>(length) > Remaining() / size) {
            Fail(at, [&] {
                return "array of " + std::to_string(length) + " " + std::string(PrimitiveTypeName(item.primitive)) + " exceeds the " +
                    std::to_string(Remaining()) + " bytes left";
            });
            return 0;
        }
        uint32_t firstValue = 0;
        if (!AddArray(id, item, length, at, firstValue))
            return 0;
        uint32_t const index = LastIndex();
        for (int32_t i = 0; i < length; ++i) {
            Value const value = ReadPrimitive(item.primitive);
            if (_failed)
                return 0;
            _values[firstValue + static_cast<uint32_t>(i)] = value;
        }
        return index;
    }

    uint32_t ReadRecordItems(int32_t id, const MemberType& item, int32_t length, size_t at, int depth)
    {
        uint32_t firstValue = 0;
        if (!AddArray(id, item, length, at, firstValue))
            return 0;
        uint32_t const index = LastIndex();
        int32_t i = 0;
        while (i < length) {
            uint32_t const slot = firstValue + static_cast<uint32_t>(i);
            Quick const quick = QuickValue(_p, _values[slot], slot, depth + 1);
            if (quick == Quick::Done) {
                ++i;
                continue;
            }
            if (quick == Quick::Failed)
                return 0;
            size_t const itemAt = Offset();
            int32_t nulls = 0;
            Value const value = ReadValueRecord(depth + 1, &nulls, slot);
            if (_failed)
                return 0;
            if (nulls == 0) {
                _values[slot] = value;
                ++i;
                continue;
            }
            if (nulls < 0 || nulls > length - i) {
                Fail(itemAt, [&] {
                    return "a run of " + std::to_string(nulls) + " nulls overruns the array's " + std::to_string(length - i) +
                        " remaining items";
                });
                return 0;
            }
            std::fill_n(_values + slot, nulls, Value {});
            i += nulls;
        }
        return index;
    }

    // Every reference resolves (to the index it keeps), and the root is there. The first
    // unresolved reference in the order of the values is the one reported.
    void CheckReferences()
    {
        uint32_t missing = kNoSlot;
        for (uint32_t const slot : _references) {
            auto const index = _graph.objectById.Find(_values[slot].ReferenceId());
            if (index)
                _values[slot].bits = *index;
            else if (slot < missing)
                missing = slot;
        }
        if (missing != kNoSlot) {
            Fail(_graph.endOffset, [&] { return "reference to missing object " + std::to_string(_values[missing].ReferenceId()); });
            return;
        }
        if (!_graph.Find(_graph.rootId))
            Fail(_graph.endOffset, [&] { return "the root object " + std::to_string(_graph.rootId) + " is missing"; });
    }

    static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

    const uint8_t* _begin;
    const uint8_t* _p;
    const uint8_t* _end;
    ClassFilter _filter;
    ParseLimits _limits;
    bool _failed = false;
    std::string _error;
    uint32_t _arrayItems = 0;
    Value* _values = nullptr; // the values as read, for _graph.values at the end
    uint32_t _valueCount = 0;
    uint32_t _valueCapacity = 0;
    Graph _graph;
    std::vector<MemberRead> _memberReads; // how each entry of _graph.memberTypes is read
    std::vector<uint32_t> _references;    // the value slots that hold references
    std::vector<std::pair<int32_t, std::string_view>> _libraries;
};

} // namespace

engine::Result<Graph> Parse(std::span<const uint8_t> bytes, ClassFilter filter, ParseLimits limits)
{
    return Parser(bytes, filter, limits).Run();
}

} // namespace nrbf
