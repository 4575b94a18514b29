/*
 * Builds binary object streams in memory, runs them through nrbf::Parse and checks either the
 * resulting graph or the wording of the refusal. Small helpers return pieces of a stream as
 * strings: a header comes first, then records, then the closing 0x0b byte, and a test leaves a
 * piece out or spoils it to provoke an error. Well-formed streams are checked through Find and
 * ValuesOf, which lead from an object id to its values. Malformed ones sit in a table that a
 * single test walks, comparing a fragment of each message.
 */
#include "player/SaveFixtures.h"

#include "player/nrbf/NrbfGraph.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::Value;
using namespace std::string_literals;

// Lets every class name through, so that a refusal in these tests comes from the structure of the
// stream and not from the filter.
bool AnyClass(std::string_view, std::optional<std::string_view>) { return true; }

// Views the string's characters as bytes without copying them. The length is passed along with the
// pointer, so zero bytes inside the string count as data.
engine::Result<nrbf::Graph> ParseText(const std::string& bytes, nrbf::ParseLimits limits = {})
{
    return nrbf::Parse({ reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() }, AnyClass, limits);
}

// Seventeen bytes: a zero record byte, then four 32-bit numbers, which are the root id, -1, and
// the format version as major 1 and minor 0. The root defaults to 1, which is why most streams
// here give their first object that id.
std::string Header(int32_t root = 1) { return std::string(1, '\0') + Int32Bytes(root) + Int32Bytes(-1) + Int32Bytes(1) + Int32Bytes(0); }

// A system class with one member of binary type `type` (no additional info).
std::string OneMemberClass(int32_t id, char type)
{
    // The piece stops right after the member's type byte. The caller must append the member's
    // value and the end byte, or the stream is cut short.
    return "\x04" + Int32Bytes(id) + Prefixed("Box") + Int32Bytes(1) + Prefixed("item") + std::string(1, type);
}

// Reads one stream from a fixture file and follows it from object ids to values, covering typed
// arrays, boxed primitives, nested strings, back references and nulls.
TEST(NrbfGraph, ReadsArraysTypedPrimitivesNullRunsAndLateLibraries)
{
    std::string const bytes = LoadHexFixture("generic_records.hex");
    auto const result = ParseText(bytes);
    ASSERT_TRUE(result.IsOk()) << result.GetError().message;
    nrbf::Graph const& g = result.Value();
    // The end offset equals the input size, so the parser consumed the whole stream and left
    // nothing over.
    EXPECT_EQ(g.endOffset, bytes.size());

    Object const* box = g.Find(1);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->valueCount, 3u);
    EXPECT_EQ(g.ValuesOf(*box)[2].bits, 3u);

    Object const* numbers = g.Find(2);
    ASSERT_NE(numbers, nullptr);
    ASSERT_EQ(numbers->kind, Object::Kind::Array);
    EXPECT_EQ(numbers->itemType.primitive, PrimitiveType::Int32);
    auto const ints = g.ValuesOf(*numbers);
    ASSERT_EQ(ints.size(), 3u);
    // The raw bits of a narrow integer are not sign-extended, so the cast to 32 bits is what
    // brings back the sign: 0xffffffff becomes -1.
    EXPECT_EQ(static_cast<int32_t>(ints[0].bits), 7);
    EXPECT_EQ(static_cast<int32_t>(ints[1].bits), -1);
    EXPECT_EQ(static_cast<int32_t>(ints[2].bits), 300);

    Object const* things = g.Find(3);
    ASSERT_NE(things, nullptr);
    auto const items = g.ValuesOf(*things);
    // Nulls take up real slots in the value list, so an index in the array is also an index here:
    // three values come first and the other 297 slots are null.
    ASSERT_EQ(items.size(), 300u);
    EXPECT_EQ(items[0].primitive, PrimitiveType::Double);
    EXPECT_EQ(std::bit_cast<double>(items[0].bits), 2.5);
    // A value of kind Object carries a position in g.objects, not an object id. A Reference offers
    // both: the id as it stood in the stream and the position it was resolved to.
    ASSERT_EQ(items[1].kind, Value::Kind::Object);
    EXPECT_EQ(g.objects[items[1].target].text, "x");
    ASSERT_EQ(items[2].kind, Value::Kind::Reference);
    EXPECT_EQ(items[2].ReferenceId(), 4);
    EXPECT_EQ(g.objects[items[2].ObjectIndex()].id, 4); // resolved once, for the reader
    for (size_t i = 3; i < items.size(); ++i)
        ASSERT_EQ(items[i].kind, Value::Kind::Null) << i;
}

struct RefusalCase {
    // Printed with each failure, because all cases run inside one test and would otherwise look
    // alike.
    const char* name;
    std::string bytes;
    // A fragment that must occur somewhere in the error message; offsets and surrounding words may
    // vary.
    const char* reason;
};

// `depth` boxes, each the member of the one before; the innermost holds `innermost`.
std::string NestedBoxes(int depth, const std::string& innermost = "\x0a")
{
    // Only the first box spells out its class. Each later one is a 0x01 record with its own id and
    // a pointer back to the metadata of object 1, so depth 3 gives ids 1, 2 and 3. The default
    // innermost byte 0x0a is a null, which closes the chain without adding an object.
    std::string out = Header();
    for (int i = 0; i < depth; ++i)
        out += i == 0 ? OneMemberClass(1, '\x02') : "\x01" + Int32Bytes(i + 1) + Int32Bytes(1);
    return out + innermost + "\x0b";
}

// A system class with one primitive member of type `primitive`, then its value's bytes.
std::string PrimitiveBox(char primitive, const std::string& value)
{
    // The zero byte marks the member as primitive and the next byte says which primitive. No end
    // byte is added, so a case can cut the value short or put the end byte into `value` itself.
    return Header() + "\x04" + Int32Bytes(1) + Prefixed("Box") + Int32Bytes(1) + Prefixed("m") + std::string(1, '\0') +
        std::string(1, primitive) + value;
}

// Each entry breaks one rule. For the length of 2^31, every byte carries seven bits, so the fifth
// byte 0x08 adds 8 << 28, one more than the largest allowed length. Literals with a zero byte
// inside need the s suffix or an explicit size, since a plain literal would end at the zero. The
// text after "\x20" is a separate literal because a, b and c are hex digits and would be drawn
// into the escape.
const RefusalCase kRefusals[] = {
    { "no MessageEnd", Header() + "\x06" + Int32Bytes(1) + Prefixed("a"), "ends before its MessageEnd" },
    { "an unknown record", Header() + "\x42", "unexpected unknown record record at top level" },
    { "a method call", Header() + "\x15", "unexpected MethodCall record" },
    { "a null at top level", Header() + "\x0a\x0b", "unexpected ObjectNull record at top level" },
    { "a six-byte length", Header() + "\x06" + Int32Bytes(1) + "\x80\x80\x80\x80\x80\x01", "longer than 5 bytes" },
    { "a length of 2^31", Header() + "\x06" + Int32Bytes(1) + "\x80\x80\x80\x80\x08", "beyond 2^31 - 1" },
    { "broken UTF-8", Header() + "\x06" + Int32Bytes(1) + Prefixed("\xc3\x28") + "\x0b", "not valid UTF-8" },
    { "an overlong UTF-8 form", Header() + "\x06" + Int32Bytes(1) + Prefixed("\xc0\xaf") + "\x0b", "not valid UTF-8" },
    { "a negative member count", Header() + "\x04" + Int32Bytes(1) + Prefixed("Box") + Int32Bytes(-3), "member count is negative" },
    { "a member count beyond the file", Header() + "\x04" + Int32Bytes(1) + Prefixed("Box") + Int32Bytes(1000), "exceeds the" },
    { "an unknown member type", Header() + "\x04" + Int32Bytes(1) + Prefixed("Box") + Int32Bytes(1) + Prefixed("m") + "\x09",
        "unknown member type 9" },
    { "a String primitive member", Header() + "\x04" + Int32Bytes(1) + Prefixed("Box") + Int32Bytes(1) + Prefixed("m") + "\x00\x12\x00"s,
        "invalid primitive type 18" },
    { "metadata that was never declared", Header() + "\x01" + Int32Bytes(2) + Int32Bytes(77) + "\x0b", "unknown class metadata 77" },
    { "an undeclared library", Header() + "\x05" + Int32Bytes(1) + Prefixed("Box") + Int32Bytes(0) + Int32Bytes(9) + "\x0b",
        "undeclared library 9" },
    { "a library declared twice", Header() + "\x0c" + Int32Bytes(2) + Prefixed("A") + "\x0c" + Int32Bytes(2) + Prefixed("B") + "\x0b",
        "declared twice" },
    { "a null run in a member", Header() + OneMemberClass(1, '\x02') + "\x0d\x02\x0b", "a run of nulls outside an array" },
    { "a null run past the array's end", Header() + "\x10" + Int32Bytes(1) + Int32Bytes(3) + "\x0a\x0d\x05\x0b", "overruns the array" },
    { "a primitive array beyond the file", Header() + "\x0f" + Int32Bytes(1) + Int32Bytes(1 << 28) + "\x09", "exceeds the" },
    { "more array items than allowed", Header() + "\x10" + Int32Bytes(1) + Int32Bytes(1 << 30) + "\x0e" + Int32Bytes(1 << 30) + "\x0b",
        "arrays hold more than" },
    { "a jagged array", Header() + "\x07" + Int32Bytes(1) + "\x01" + Int32Bytes(1) + Int32Bytes(0) + "\x02\x0b", "only one-dimensional" },
    { "a rank-2 array", Header() + "\x07" + Int32Bytes(1) + "\x00"s + Int32Bytes(2) + Int32Bytes(1) + Int32Bytes(1) + "\x02\x0b",
        "only one-dimensional" },
    { "object id 0", Header(0) + "\x06" + Int32Bytes(0) + Prefixed("a") + "\x0b", "object id 0 is reserved" },
    { "a dangling reference", Header() + OneMemberClass(1, '\x02') + "\x09" + Int32Bytes(5) + "\x0b", "reference to missing object 5" },
    { "a missing root", Header(8) + "\x06" + Int32Bytes(1) + Prefixed("a") + "\x0b", "root object 8 is missing" },
    { "records nested too deep", NestedBoxes(40), "nest deeper than 32" },
    { "a DateTime past 9999",
        Header() + "\x04" + Int32Bytes(1) + Prefixed("Box") + Int32Bytes(1) + Prefixed("m") + "\x00\x0d"s +
            std::string("\xff\xff\xff\xff\xff\xff\xff\x3f", 8) + "\x0b",
        "beyond the year 9999" },
    { "a bad Char", Header() + "\x10" + Int32Bytes(1) + Int32Bytes(1) + "\x08\x03\xff\x0b", "Char is not valid UTF-8" },
    // Members: the common values are read on a short path; whatever it does not take, the
    // general one reports.
    { "a Boolean member of 2", PrimitiveBox('\x01', "\x02\x0b"), "Boolean byte 2 is neither 0 nor 1" },
    { "a cut Int32 member", PrimitiveBox('\x08', std::string("\x07\x00", 2)), "needs 4 bytes, 2 left" },
    { "a cut DateTime member", PrimitiveBox('\x0d', "\x01\x02\x03"), "needs 8 bytes, 3 left" },
    { "a member string of broken UTF-8", Header() + OneMemberClass(1, '\x01') + "\x06" + Int32Bytes(2) + Prefixed("\xc3\x28") + "\x0b",
        "string is not valid UTF-8" },
    { "a member string past the end",
        Header() + OneMemberClass(1, '\x01') + "\x06" + Int32Bytes(2) +
            "\x20"
            "abc\x0b",
        "string: length 32 exceeds the 4 bytes left" },
    { "a member string with a taken id", Header() + OneMemberClass(1, '\x01') + "\x06" + Int32Bytes(1) + Prefixed("abc") + "\x0b",
        "object id 1 is used twice" },
    { "a string nested too deep", NestedBoxes(33, "\x06" + Int32Bytes(99) + Prefixed("deep")), "nest deeper than 32" },
    { "an item string with a taken id", Header() + "\x11" + Int32Bytes(1) + Int32Bytes(1) + "\x06" + Int32Bytes(1) + Prefixed("a") + "\x0b",
        "object id 1 is used twice" },
    { "a header of version 1.1", "\x00"s + Int32Bytes(1) + Int32Bytes(-1) + Int32Bytes(1) + Int32Bytes(1) + "\x0b",
        "unsupported format version 1.1" },
};

TEST(NrbfGraph, RefusesMalformedStreamsWithTheReason)
{
    for (auto const& c : kRefusals) {
        auto const result = ParseText(c.bytes);
        ASSERT_TRUE(result.IsError()) << c.name;
        // The reason may stand anywhere in the message, while the next check wants the message to
        // open with "offset ", so that each refusal says where in the stream it happened.
        EXPECT_NE(result.GetError().message.find(c.reason), std::string::npos) << c.name << ": " << result.GetError().message;
        EXPECT_EQ(result.GetError().message.rfind("offset ", 0), 0u) << c.name << ": " << result.GetError().message;
    }
}

// The accepted side of the nesting limit: 33 boxes are the root plus 32 levels below it. The
// refusal table puts a string inside the 33rd box, one level further, and that is refused. The
// null used here does not count as a level, and it adds no object, so the graph holds exactly 33.
TEST(NrbfGraph, NestingUpToTheLimitIsRead)
{
    auto const result = ParseText(NestedBoxes(33));
    ASSERT_TRUE(result.IsOk()) << result.GetError().message;
    EXPECT_EQ(result.Value().objects.size(), 33u);
}

// Numbers are taken eight bytes at a time where eight are left: a narrow one keeps only its
// own bytes, and the last one, with fewer left, is read all the same.
TEST(NrbfGraph, MembersKeepTheirOwnBytesUpToTheEndOfTheStream)
{
    // The four values follow each other without padding, so a read that is too wide would pull in
    // its neighbour. After the DateTime only five bytes remain, four for the Int32 and one end
    // byte, which is less than a full eight-byte read.
    std::string const bytes = Header() + "\x04" + Int32Bytes(1) + Prefixed("Box") + Int32Bytes(4) + Prefixed("a") + Prefixed("b") +
        Prefixed("c") + Prefixed("d") + std::string(4, '\0') + "\x07\x01\x0d\x08" // Int16, Boolean, DateTime, Int32
        + "\xfe\xff" + "\x01" + std::string("\x00\x40\x0b\x1c\x31\x2f\xdb\x48", 8) + Int32Bytes(-3) + "\x0b";
    auto const result = ParseText(bytes);
    ASSERT_TRUE(result.IsOk()) << result.GetError().message;
    auto const values = result.Value().ValuesOf(*result.Value().Find(1));
    ASSERT_EQ(values.size(), 4u);
    // The Int16 is followed by the Boolean's 0x01. Had that byte leaked in, the bits would be
    // 0x1fffe; had the sign been extended, the upper bits would all be set.
    EXPECT_EQ(values[0].bits, 0xfffeu);
    EXPECT_EQ(values[1].bits, 1u);
    EXPECT_EQ(values[2].primitive, PrimitiveType::DateTime);
    // The eight bytes read as a little-endian number, with the top two bits, which hold the kind
    // of date, left in place.
    EXPECT_EQ(values[2].bits, 0x48db2f311c0b4000u);
    EXPECT_EQ(values[3].primitive, PrimitiveType::Int32);
    EXPECT_EQ(values[3].bits, 0xfffffffdu);
}

TEST(NrbfGraph, TheClassFilterRunsBeforeAnyMemberIsRead)
{
    // Turns down one class name and accepts all others. The message must name that class, which
    // shows that the filter's answer ended the parse and not the bytes that follow the class
    // description.
    auto const refuseGadgets = [](std::string_view name, std::optional<std::string_view>) { return name != "Gadget"; };
    // The member would be a huge primitive array; the class is refused first.
    std::string const bytes = Header() + "\x04" + Int32Bytes(1) + Prefixed("Gadget") + Int32Bytes(1) + Prefixed("m") + "\x02" + "\x0b";
    auto const result = nrbf::Parse({ reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() }, refuseGadgets);
    ASSERT_TRUE(result.IsError());
    EXPECT_NE(result.GetError().message.find("class Gadget is not part of a save"), std::string::npos) << result.GetError().message;
}

} // namespace
