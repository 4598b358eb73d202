/*
 * Checks the NRBF reader and writer against each other and against streams written out by hand.
 * One half builds value trees from small factory functions, writes them to bytes and reads them
 * back; PackageList is the common input for the round trip, truncation, damage and limit tests.
 * The other half assembles records byte by byte with ByteBuilder, which reaches layouts and faults
 * that do not depend on what the writer emits. Refused input has to come back as a result that is
 * not ok and carries an error text, not as an exception.
 */
#include "platform/serial/Nrbf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Engine::Nrbf;

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- building value trees of the package-list shape -----------------------------

Value Str(const char* s) { return s == nullptr ? Value() : Value::String(s); }

// Null entries become null items, while the element type stays String, so an array that is empty
// or holds nulls still declares what it contains.
std::shared_ptr<const ArrayObject> Strings(std::vector<const char*> items) {
    auto a = std::make_shared<ArrayObject>();
    a->elementType = MemberType::String();
    for (const char* s : items) {
        a->items.push_back(Str(s));
    }
    return a;
}

// A null depends gives a null abDepends member, which is a different value from an array of no
// items; the round trip checks both. Keep the member list the same for all units, because the
// writer refuses two objects of one class whose members differ.
std::shared_ptr<const ClassObject> AbUnit(const char* name, std::shared_ptr<const ArrayObject> depends,
                                          const char* md5, std::int64_t buildTime, std::int32_t size) {
    auto c = std::make_shared<ClassObject>();
    c->className = "Ostrel.ABUnit";
    c->members = {
        {"abName", MemberType::String(), Str(name)},
        {"abDepends", MemberType::StringArray(), Value::Array(std::move(depends))},
        {"md5", MemberType::String(), Str(md5)},
        {"buildTime", MemberType::Of(PrimitiveType::Int64), Value::Int64(buildTime)},
        {"fileSize", MemberType::Of(PrimitiveType::Int32), Value::Int32(size)},
    };
    return c;
}

// The type is held as an Int16 beside the Int32 index, and the round trip checks that the narrower
// type survives reading and is not widened.
std::shared_ptr<const ClassObject> AssetData(const char* name, std::int32_t index, std::int16_t type) {
    auto c = std::make_shared<ClassObject>();
    c->className = "Ostrel.AssetData";
    c->members = {
        {"m_AssetName", MemberType::String(), Str(name)},
        {"m_AbIndex", MemberType::Of(PrimitiveType::Int32), Value::Int32(index)},
        {"m_AssetType", MemberType::Of(PrimitiveType::Int16), Value::Int16(type)},
    };
    return c;
}

// Takes the class name of one item, without brackets. The member that holds the array is declared
// with the "[]" form, as in "Ostrel.ABUnit[]" around items of "Ostrel.ABUnit". An empty pointer in
// the list becomes a null item.
std::shared_ptr<const ArrayObject> Objects(const char* className, std::vector<std::shared_ptr<const ClassObject>> items) {
    auto a = std::make_shared<ArrayObject>();
    a->elementType = MemberType::Class(className);
    for (auto& item : items) {
        a->items.push_back(Value::Object(item));
    }
    return a;
}

// Mixes null and empty strings, null and empty arrays, null items, non-ASCII text, negative
// numbers and numbers beyond 32 bits in one tree. Other tests depend on its exact shape: 304 asset
// slots, at most five members in a class and four levels of nesting (root, unit array, unit,
// string array). A change here means adjusting the round trip's indexes and the numbers in
// LimitsAreEnforced.
ClassObject PackageList() {
    auto shared = AbUnit("common/fonts", nullptr, "00ff", 5, 10);
    std::vector<std::shared_ptr<const ClassObject>> units = {
        AbUnit("ui/main", Strings({"common/fonts", nullptr, "common/\xE5\x9B\xBE"}), "9e107d9d372bb6826bd81d3542a419d6",
               637000000000000000LL, 123456),
        shared,
        nullptr,
        AbUnit("i18res/en/ui", Strings({}), "", -1, 0),
    };
    std::vector<std::shared_ptr<const ClassObject>> assets = {
        AssetData("ui/main", 0, 0), AssetData("mainpanel", 0, 1), AssetData("level1", 3, 2),
    };
    // The nulls fill slots 3 to 302. 300 is more than a one-byte count can hold, so a single short
    // null run cannot cover them.
    for (int i = 0; i < 300; ++i) {
        assets.push_back(nullptr); // a long run of nulls
    }
    // A real object after the run, at slot 303, shows that reading resumes at the right slot once
    // the nulls are counted off.
    assets.push_back(AssetData("last", 1, 1));
    ClassObject root;
    root.className = "Ostrel.AssetDataPackage+SerializeData";
    root.members = {
        {"m_Key", MemberType::String(), Str("i18res/[en]")},
        {"m_ABUnitArray", MemberType::Class("Ostrel.ABUnit[]"), Value::Array(Objects("Ostrel.ABUnit", units))},
        {"m_AssetDataArray", MemberType::Class("Ostrel.AssetData[]"),
         Value::Array(Objects("Ostrel.AssetData", assets))},
        {"m_BuildTime", MemberType::Of(PrimitiveType::Int64), Value::Int64(-9000000000LL)},
    };
    return root;
}

// A refused tree marks the test as failed but does not stop it; the caller then goes on with an
// empty byte vector.
Bytes Write(const ClassObject& root) {
    std::string error;
    auto bytes = WriteNrbf(root, "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", &error);
    EXPECT_TRUE(bytes.has_value()) << error;
    return bytes.value_or(Bytes{});
}

ReadResult Read(const Bytes& bytes, const NrbfLimits& limits = {}) {
    return ReadNrbf(std::span<const std::uint8_t>(bytes), limits);
}

// ---- hand-written streams ------------------------------------------------------------

struct ByteBuilder {
    // The bytes so far. The builder methods append here and return the builder, so a chained call
    // reads in stream order.
    Bytes b;
    ByteBuilder& u8(int v) {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Copies the value in the host's own byte order, so the streams match the little-endian format
    // only on a little-endian host.
    template <typename T>
    ByteBuilder& fixed(T v) {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        b.insert(b.end(), raw, raw + sizeof(T));
        return *this;
    }
    ByteBuilder& i32(std::int32_t v) { return fixed(v); }
    ByteBuilder& lps(std::string_view s) {
        // The length goes out as one byte, and a set high bit would mean that more length bytes
        // follow. Strings must therefore stay below 128 bytes; the longest one built here, the
        // root class name, has 37.
        u8(static_cast<int>(s.size())); // short strings only
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    ByteBuilder& header(std::int32_t root = 1, std::int32_t major = 1) {
        // The order is record type, root id, a fixed -1, major version, minor version. The root id
        // has to match the id of the object meant as the root, which is 1 by default.
        return u8(0).i32(root).i32(-1).i32(major).i32(0);
    }
    ByteBuilder& library(std::int32_t id, std::string_view name) { return u8(12).i32(id).lps(name); }
    // A class "C" with one Int32 member "v".
    ByteBuilder& intClass(std::int32_t id, std::int32_t value, std::int32_t lib = 2) {
        // The order is id, class name, member count, member names, one binary type per member,
        // extra type info, library id and then the values. Here binary type 0 says primitive and
        // the 8 after it says Int32. The library id must have been defined by an earlier library
        // record, hence the default of 2 used together with library(2, ...).
        return u8(5).i32(id).lps("C").i32(1).lps("v").u8(0).u8(8).i32(lib).i32(value);
    }
    // A class "R" with one member "m" of the given binary type (and extra type info).
    ByteBuilder& refClass(std::int32_t id, int binaryType, const std::function<void(ByteBuilder&)>& info) {
        // Stops after the library id, so the caller must append the record for the value of "m"
        // itself. The info callback runs between the binary type and the library id, the place
        // where a type that needs more description has it.
        u8(5).i32(id).lps("R").i32(1).lps("m").u8(binaryType);
        info(*this);
        return i32(2);
    }
    ByteBuilder& end() { return u8(11); }
};

// For binary types that carry no extra info, such as 1 for a string or 6 for a string array.
void NoInfo(ByteBuilder&) {}

} // namespace

// Compares bytes first, then spot-checks the tree. Bytes are the stricter test, and the trees are
// not equal anyway: the original has no library name set, while the one read back has the name
// that was passed to the writer.
TEST(Nrbf, PackageListRoundTrip) {
    const ClassObject original = PackageList();
    const Bytes bytes = Write(original);
    const ReadResult read = Read(bytes);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_TRUE(read.error.empty());

    // Writing what was read gives the same bytes: nothing lost or changed.
    EXPECT_EQ(Write(*read.root), bytes);

    const ClassObject& root = *read.root;
    EXPECT_EQ(root.className, "Ostrel.AssetDataPackage+SerializeData");
    EXPECT_EQ(root.libraryName, "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(*root.Find("m_Key")->value.AsString(), "i18res/[en]");
    EXPECT_EQ(root.Find("m_BuildTime")->value.AsInt64(), -9000000000LL);
    // Find gives null for a name the class lacks. The chained reads in these tests use its result
    // directly, so they count on the member being there.
    EXPECT_EQ(root.Find("nothing"), nullptr);

    const ArrayObject* units = root.Find("m_ABUnitArray")->value.AsArray();
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->items.size(), 4u);
    EXPECT_TRUE(units->items[2].IsNull());
    const ClassObject* first = units->items[0].AsObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->className, "Ostrel.ABUnit");
    EXPECT_EQ(first->Find("buildTime")->value.AsInt64(), 637000000000000000LL);
    // AsInt64 also reads narrower integers, here an Int32 and further down an Int16, so the
    // declared type has to be checked separately.
    EXPECT_EQ(first->Find("fileSize")->value.AsInt64(), 123456);
    const ArrayObject* depends = first->Find("abDepends")->value.AsArray();
    ASSERT_NE(depends, nullptr);
    ASSERT_EQ(depends->items.size(), 3u);
    EXPECT_EQ(*depends->items[2].AsString(), "common/\xE5\x9B\xBE");
    EXPECT_TRUE(depends->items[1].IsNull());
    // Unit 1 was built with no array and unit 3 with an array of no items; the two must not
    // collapse into one another.
    EXPECT_TRUE(units->items[1].AsObject()->Find("abDepends")->value.IsNull());
    EXPECT_TRUE(units->items[3].AsObject()->Find("abDepends")->value.AsArray()->items.empty());

    const ArrayObject* assets = root.Find("m_AssetDataArray")->value.AsArray();
    ASSERT_EQ(assets->items.size(), 304u);
    // Slots 3 and 302 are the first and last of the 300 nulls, so a run that is one too short or
    // too long shows up here.
    EXPECT_TRUE(assets->items[3].IsNull() && assets->items[302].IsNull());
    const Member* type = assets->items[2].AsObject()->Find("m_AssetType");
    EXPECT_EQ(type->type, MemberType::Of(PrimitiveType::Int16));
    EXPECT_EQ(type->value.AsInt64(), 2);
    EXPECT_EQ(*assets->items[303].AsObject()->Find("m_AssetName")->value.AsString(), "last");
}

TEST(Nrbf, EveryTruncationAndTrailingByteIsRejected) {
    const Bytes bytes = Write(PackageList());
    // Starts with the empty input and ends with the stream short of just its last byte. The
    // asserts stop at the first bad length, so a broken reader does not flood the log.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const ReadResult r = Read(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)));
        ASSERT_FALSE(r.ok()) << "prefix of " << n << " bytes accepted";
        ASSERT_FALSE(r.error.empty()) << n;
    }
    // The reader must also account for the whole input: one byte after a complete stream is enough
    // to refuse it.
    Bytes longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(Read(longer).ok());
}

// Any single damaged byte gives a clean answer, never a crash or a hang; most
// damage is refused, and what is accepted is still a whole, writable tree.
TEST(Nrbf, DamagedBytesGiveCleanAnswers) {
    const Bytes bytes = Write(PackageList());
    std::size_t refused = 0;
    std::size_t tried = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Tries the two extremes, a flipped low bit and a shift by 16 that wraps around. Values
        // equal to the original are skipped, since they would be no damage: a 0x00 byte gets three
        // tries, not four.
        for (const std::uint8_t v : {std::uint8_t(0x00), std::uint8_t(0xFF), std::uint8_t(bytes[i] ^ 0x01),
                                     std::uint8_t(bytes[i] + 0x10)}) {
            if (v == bytes[i]) {
                continue;
            }
            Bytes damaged = bytes;
            damaged[i] = v;
            const ReadResult r = Read(damaged);
            ++tried;
            if (!r.ok()) {
                ++refused;
                EXPECT_FALSE(r.error.empty());
            } else {
                // Ties the two halves together: a tree the reader lets through must also satisfy
                // the writer's checks on types and members.
                EXPECT_TRUE(WriteNrbf(*r.root, "Asm").has_value()) << "byte " << i;
            }
        }
    }
    // A floor of one quarter, not an exact count, because damage inside text or a number often
    // gives another valid value.
    EXPECT_GT(refused, tried / 4);
}

// The variations the standard formatter writes: library records in the middle,
// objects in place inside arrays, references before their object, a string
// shared by reference, packed null runs.
TEST(Nrbf, ReadsFormatterLayoutVariations) {
    ByteBuilder s;
    s.header().library(2, "Asm");
    // The root object has id 1, as the header says, and four members. Names come first, then all
    // types, then all values, each in the same member order.
    s.u8(5).i32(1).lps("Ostrel.AssetDataPackage+SerializeData").i32(4);
    s.lps("m_Key").lps("m_ABUnitArray").lps("m_AssetDataArray").lps("m_BuildTime");
    s.u8(1).u8(4).u8(4).u8(0);
    // Extra type info comes only for members that need it: none for the string, a class name and
    // library id for both arrays, and the primitive type for the Int64.
    s.lps("Ostrel.ABUnit[]").i32(2).lps("Ostrel.AssetData[]").i32(2).u8(9);
    s.i32(2);
    // The string stands in place and takes id 3. The arrays are references to ids 4 and 5, which
    // appear only further down, so they have to be resolved after their records are read.
    s.u8(6).i32(3).lps("main").u8(9).i32(4).u8(9).i32(5).fixed<std::int64_t>(637000000000000000LL);
    // ABUnit[] of 2: a reference to an object written later, then null.
    s.u8(7).i32(4).u8(0).i32(1).i32(2).u8(4).lps("Ostrel.ABUnit").i32(2);
    // Slot 0 points forward to object 6, the unit written near the end of the stream; slot 1 is
    // null.
    s.u8(9).i32(6).u8(10);
    // AssetData[] of 3: a library record, an object in place, one more by
    // metadata id sharing the name string, and a null run of one.
    s.u8(7).i32(5).u8(0).i32(1).i32(3).u8(4).lps("Ostrel.AssetData").i32(2);
    // This record stands between the array's header and its first item and must not use up one of
    // the three slots.
    s.library(7, "OtherAsm");
    s.u8(5).i32(8).lps("Ostrel.AssetData").i32(3).lps("m_AssetName").lps("m_AbIndex").lps("m_AssetType");
    s.u8(1).u8(0).u8(0).u8(8).u8(7).i32(7);
    s.u8(6).i32(9).lps("ui/main").i32(0).fixed<std::int16_t>(0);
    // Object 10 borrows names, types and library from object 8, so only values follow: string 9
    // again by reference, index 0 and type 1.
    s.u8(1).i32(10).i32(8).u8(9).i32(9).i32(0).fixed<std::int16_t>(1);
    // Two objects and a run of one fill the array's three slots exactly.
    s.u8(13).u8(1);
    // The ABUnit, and its string array.
    s.u8(5).i32(6).lps("Ostrel.ABUnit").i32(5);
    s.lps("abName").lps("abDepends").lps("md5").lps("buildTime").lps("fileSize");
    // Types are string, string array, string and two primitives. The string array needs no extra
    // info, so the next two bytes are the Int64 and Int32 types, followed by the library id.
    s.u8(1).u8(6).u8(1).u8(0).u8(0).u8(9).u8(8).i32(2);
    s.u8(6).i32(11).lps("ui/main").u8(9).i32(12).u8(10).fixed<std::int64_t>(5).i32(100);
    // Length 3 is made up of one string in place and a null run of two.
    s.u8(17).i32(12).i32(3).u8(6).i32(13).lps("a").u8(13).u8(2);
    s.end();

    const ReadResult r = Read(s.b);
    ASSERT_TRUE(r.ok()) << r.error;
    const auto* units = r.root->Find("m_ABUnitArray")->value.AsArray();
    ASSERT_EQ(units->items.size(), 2u);
    const ClassObject* unit = units->items[0].AsObject();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Find("fileSize")->value.AsInt64(), 100);
    EXPECT_TRUE(unit->Find("md5")->value.IsNull());
    const auto* deps = unit->Find("abDepends")->value.AsArray();
    ASSERT_EQ(deps->items.size(), 3u);
    EXPECT_EQ(*deps->items[0].AsString(), "a");
    EXPECT_TRUE(deps->items[2].IsNull());

    const auto* assets = r.root->Find("m_AssetDataArray")->value.AsArray();
    ASSERT_EQ(assets->items.size(), 3u);
    const ClassObject* a0 = assets->items[0].AsObject();
    const ClassObject* a1 = assets->items[1].AsObject();
    ASSERT_TRUE(a0 != nullptr && a1 != nullptr);
    // The library comes from the class record's own id, 7, and not from the array around it, which
    // names library 2.
    EXPECT_EQ(a0->libraryName, "OtherAsm");
    EXPECT_EQ(*a1->Find("m_AssetName")->value.AsString(), "ui/main");
    EXPECT_EQ(a1->Find("m_AssetType")->value.AsInt64(), 1);
    EXPECT_TRUE(assets->items[2].IsNull());
}

TEST(Nrbf, UnexpectedRecordsAndShapesAreRejected) {
    using Build = std::function<void(ByteBuilder&)>;
    // The body writes the records between the common start and end, and "what" names the case when
    // an expectation fails.
    struct Case {
        const char* what;
        Build body; // after header and library 2, before the end
        bool header = true;
    };
    // Except in the cases about ids or the root itself, the main object has id 1 to match the
    // header, so a refusal comes from the one thing the case breaks. Some break a count or an id:
    // a null run of 3 in an array of 2, library 9 when only 2 exists, a string that reuses id 1,
    // or an object with id 5 when the header names root 1.
    const Case cases[] = {
        {"system class record", [](ByteBuilder& s) { s.u8(4).i32(1).lps("System.Object").i32(0); }},
        {"untyped class record", [](ByteBuilder& s) { s.u8(3).i32(1).lps("C").i32(0).i32(2); }},
        {"object array", [](ByteBuilder& s) { s.u8(16).i32(1).i32(0); }},
        {"primitive array", [](ByteBuilder& s) { s.u8(15).i32(1).i32(0).u8(8); }},
        {"method call", [](ByteBuilder& s) { s.u8(21).i32(0); }},
        {"unknown record", [](ByteBuilder& s) { s.u8(99); }},
        {"null record at top level", [](ByteBuilder& s) { s.u8(10); }},
        {"untyped member", [](ByteBuilder& s) { s.refClass(1, 2, NoInfo).u8(10); }},
        {"system class member",
         [](ByteBuilder& s) { s.refClass(1, 3, [](ByteBuilder& b) { b.lps("System.Object"); }).u8(10); }},
        {"primitive array member", [](ByteBuilder& s) { s.refClass(1, 7, [](ByteBuilder& b) { b.u8(8); }).u8(10); }},
        {"decimal member", [](ByteBuilder& s) { s.refClass(1, 0, [](ByteBuilder& b) { b.u8(5); }).lps("1.5"); }},
        {"typed primitive as a member value",
         [](ByteBuilder& s) { s.refClass(1, 1, NoInfo).u8(8).u8(8).i32(3); }},
        {"null run as a member value", [](ByteBuilder& s) { s.refClass(1, 1, NoInfo).u8(13).u8(1); }},
        {"two-dimension array",
         [](ByteBuilder& s) {
             s.refClass(1, 4, [](ByteBuilder& b) { b.lps("C[]").i32(2); }).u8(9).i32(3);
             // The second field after the id is the number of dimensions, here 2. One by one makes
             // a single item, and one null follows, so the count adds up and only the shape is at
             // fault.
             s.u8(7).i32(3).u8(2).i32(2).i32(1).i32(1).u8(4).lps("C").i32(2).u8(10);
         }},
        {"array of untyped items",
         [](ByteBuilder& s) {
             s.refClass(1, 4, [](ByteBuilder& b) { b.lps("C[]").i32(2); }).u8(9).i32(3);
             // One dimension and one null item, so the array is complete; what is refused is item
             // type 2, the same untyped kind as in the "untyped member" case.
             s.u8(7).i32(3).u8(0).i32(1).i32(1).u8(2).u8(10);
         }},
        {"reference to nothing", [](ByteBuilder& s) { s.refClass(1, 1, NoInfo).u8(9).i32(77); }},
        {"cycle",
         [](ByteBuilder& s) { s.refClass(1, 4, [](ByteBuilder& b) { b.lps("R").i32(2); }).u8(9).i32(1); }},
        {"same id twice", [](ByteBuilder& s) { s.refClass(1, 1, NoInfo).u8(6).i32(1).lps("x"); }},
        {"string member holding an object",
         [](ByteBuilder& s) { s.refClass(1, 1, NoInfo).u8(9).i32(3).intClass(3, 1); }},
        {"object member holding a string",
         [](ByteBuilder& s) { s.refClass(1, 4, [](ByteBuilder& b) { b.lps("C").i32(2); }).u8(6).i32(3).lps("x"); }},
        {"string array member holding an object array",
         [](ByteBuilder& s) {
             s.refClass(1, 6, NoInfo).u8(9).i32(3);
             // The array has no items, so no single item can give the mismatch away. The declared
             // type of the member has to be checked against the array's own type.
             s.u8(7).i32(3).u8(0).i32(1).i32(0).u8(4).lps("C").i32(2);
         }},
        {"undefined library", [](ByteBuilder& s) { s.intClass(1, 5, 9); }},
        {"metadata id of nothing", [](ByteBuilder& s) { s.u8(1).i32(1).i32(50).i32(5); }},
        {"broken UTF-8", [](ByteBuilder& s) { s.refClass(1, 1, NoInfo).u8(6).i32(3).lps("\xC3("); }},
        {"overlong UTF-8", [](ByteBuilder& s) { s.refClass(1, 1, NoInfo).u8(6).i32(3).lps("\xC0\xAF"); }},
        {"boolean of 2",
         [](ByteBuilder& s) { s.u8(5).i32(1).lps("B").i32(1).lps("b").u8(0).u8(1).i32(2).u8(2); }},
        {"string length of six bytes",
         [](ByteBuilder& s) { s.u8(6).i32(1).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0); }},
        {"negative member count", [](ByteBuilder& s) { s.u8(5).i32(1).lps("C").i32(-1); }},
        {"null run overrunning its array",
         [](ByteBuilder& s) { s.refClass(1, 6, NoInfo).u8(9).i32(3).u8(17).i32(3).i32(2).u8(13).u8(3); }},
        {"root that is a string", [](ByteBuilder& s) { s.u8(6).i32(1).lps("x"); }},
        {"no root object", [](ByteBuilder& s) { s.intClass(5, 1); }},
    };
    for (const Case& c : cases) {
        ByteBuilder s;
        s.header().library(2, "Asm");
        c.body(s);
        s.end();
        const ReadResult r = Read(s.b);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
    }

    // The minimal stream the cases start from is fine.
    ByteBuilder good;
    // Without this check a reader that refused everything would pass all the cases above.
    good.header().library(2, "Asm").intClass(1, 42).end();
    const ReadResult ok = Read(good.b);
    ASSERT_TRUE(ok.ok()) << ok.error;
    EXPECT_EQ(ok.root->Find("v")->value.AsInt64(), 42);

    ByteBuilder version;
    // The same records under major version 2, and then with no header at all, so only the start of
    // the stream differs from the accepted one.
    version.header(1, 2).library(2, "Asm").intClass(1, 42).end();
    EXPECT_FALSE(Read(version.b).ok());
    ByteBuilder noHeader;
    noHeader.library(2, "Asm").intClass(1, 42).end();
    EXPECT_FALSE(Read(noHeader.b).ok());
}

TEST(Nrbf, LimitsAreEnforced) {
    const Bytes bytes = Write(PackageList());
    struct Case {
        const char* what;
        NrbfLimits limits;
    };
    // Starts from the default limits and changes one, so a refusal can be put down to that limit
    // alone.
    auto with = [](auto change) {
        NrbfLimits l;
        change(l);
        return l;
    };
    // Most limits sit just below what the tree needs: one byte less than the stream, 303 slots for
    // 304, four members for the five of a unit, and depth 3 for four levels.
    const Case cases[] = {
        {"bytes", with([&](NrbfLimits& l) { l.maxBytes = bytes.size() - 1; })},
        {"items", with([](NrbfLimits& l) { l.maxItems = 100; })},
        {"string bytes", with([](NrbfLimits& l) { l.maxStringBytes = 31; })}, // library name and md5 are longer
        {"array length", with([](NrbfLimits& l) { l.maxArrayLength = 303; })},
        {"members", with([](NrbfLimits& l) { l.maxMembers = 4; })},
        {"depth", with([](NrbfLimits& l) { l.maxDepth = 3; })},
    };
    for (const Case& c : cases) {
        const ReadResult r = Read(bytes, c.limits);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
    }
    // The counterpart: limits are inclusive, so exactly 304 slots, five members and depth 4 pass.
    // The longest string is the 70-byte library name, which fits in 72.
    NrbfLimits exact;
    exact.maxBytes = bytes.size();
    exact.maxStringBytes = 72;
    exact.maxArrayLength = 304;
    exact.maxMembers = 5;
    exact.maxDepth = 4;
    const ReadResult fits = Read(bytes, exact);
    EXPECT_TRUE(fits.ok()) << fits.error;

    // A deep chain of objects stops at the depth limit without exhausting the stack.
    std::shared_ptr<const ClassObject> node;
    // Builds from the inside out. The first node wraps an empty pointer, so the innermost "next"
    // is null and the chain ends after 200 objects.
    for (int i = 0; i < 200; ++i) {
        auto next = std::make_shared<ClassObject>();
        next->className = "Node";
        next->members = {{"next", MemberType::Class("Node"), Value::Object(node)}};
        node = next;
    }
    // Write reports a failure of its own if the chain is refused there, so the limit tested is the
    // reader's default depth.
    const ReadResult deep = Read(Write(*node));
    EXPECT_FALSE(deep.ok());
}

TEST(Nrbf, WriterRefusesValuesThatBreakTheirTypes) {
    ClassObject root;
    root.className = "C";
    // Each step below replaces the members of the same root, so one mismatch is tested at a time.
    root.members = {{"v", MemberType::Of(PrimitiveType::Int32), Value::String("not a number")}};
    std::string error;
    EXPECT_FALSE(WriteNrbf(root, "Asm", &error).has_value());
    EXPECT_FALSE(error.empty());

    // The kind must match exactly: 1 would fit in an Int32, yet an Int64 value is refused and not
    // narrowed.
    root.members = {{"v", MemberType::Of(PrimitiveType::Int32), Value::Int64(1)}};
    EXPECT_FALSE(WriteNrbf(root, "Asm").has_value());

    // Two objects of one class with different members.
    auto a = std::make_shared<ClassObject>();
    a->className = "Item";
    a->members = {{"x", MemberType::Of(PrimitiveType::Int32), Value::Int32(1)}};
    auto b = std::make_shared<ClassObject>();
    b->className = "Item";
    b->members = {{"y", MemberType::Of(PrimitiveType::Int32), Value::Int32(1)}};
    // The items agree in class, member type and value and differ only in the member name, x
    // against y. That is enough, since one class name must stand for one member list.
    root.members = {{"items", MemberType::Class("Item[]"), Value::Array(Objects("Item", {a, b}))}};
    EXPECT_FALSE(WriteNrbf(root, "Asm").has_value());

    // An object where an array is declared.
    root.members = {{"items", MemberType::Class("Item[]"), Value::Object(a)}};
    // The object is a valid Item in itself; only the "[]" in the declared type makes it wrong
    // here.
    EXPECT_FALSE(WriteNrbf(root, "Asm").has_value());
}
