// The strict reader. It works in two passes: the records are parsed into a
// table of raw nodes by object id (every object record, inline or not, gets
// its entry; member and element values are primitives, nulls or references),
// then the root is resolved into the value tree, each node once, refusing
// unknown ids, cycles and values that do not fit their declared type.
//
// Sections: bytes | records | resolution
#include "platform/serial/Nrbf.h"

#include "platform/serial/NrbfFormat.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace Engine::Nrbf {
namespace {

using Format::ArrayShape;
using Format::BinaryType;
using Format::Record;

// Thrown through Fail from any depth of the reader and caught in ReadNrbf. It does not derive from
// std::exception, so it needs its own handler there.
struct ParseError {
    std::string message;
};

// Being noreturn, it may end a function that must answer a value, as in ReadPrimitive and in the
// default case of ReadObject, with no dummy return after it.
[[noreturn]] void Fail(std::string message) {
    throw ParseError{std::move(message)};
}

// Takes the raw byte because the stream may hold any code. The cast is defined for every byte,
// since the enum has a fixed underlying type, and a code without a case, such as 3, ends at the
// false below.
bool IsSupportedPrimitive(std::uint8_t code) {
    switch (static_cast<PrimitiveType>(code)) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::Double:
    case PrimitiveType::Int16:
    case PrimitiveType::Int32:
    case PrimitiveType::Int64:
    case PrimitiveType::SByte:
    case PrimitiveType::Single:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64: return true;
    }
    return false;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the string is refused here, before the loop below would
        // read past it.
        if (i + len > s.size()) {
            return false;
        }
        // Each continuation byte adds six bits. E2 82 AC starts with cp = 2, becomes 0x82 after
        // the second byte and 0x20AC after the third.
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The lead byte masks let some bad sequences through, so the decoded value is checked too.
        // C0 80 gives 0 from two bytes (overlong), ED A0 80 gives the surrogate 0xD800, and F4 90
        // 80 80 gives 0x110000, above the last code point.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += len;
    }
    return true;
}

// What a member or item holds before resolution. The default is a null, and ReadItems relies on
// that when it resizes for a packed run. A Ref is only an id, whose object may come later in the
// stream.
struct RawValue {
    enum class Kind : std::uint8_t { Null, Primitive, Ref } kind = Kind::Null;
    Value primitive;
    std::int32_t ref = 0;
};

// One class description, shared by all objects that name its metadata id. names and types run in
// parallel: index i in both is the same member.
struct ClassMeta {
    std::string name;
    std::int32_t libraryId = 0;
    std::vector<std::string> names;
    std::vector<MemberType> types;
};

// One parsed object, not yet linked to others. kind decides which of the fields below are filled;
// for a class, values has exactly as many entries as meta->types, which Resolve needs when it
// indexes both.
struct RawNode {
    enum class Kind : std::uint8_t { String, Class, Array } kind = Kind::String;
    Value text;                             // String
    std::shared_ptr<const ClassMeta> meta;  // Class
    std::vector<RawValue> values;           // Class members or Array items
    MemberType elementType;                 // Array
};

// Holds the state of one read: Run moves m_Pos once from start to end, filling the id tables, and
// then builds the tree from them. An instance serves one stream only, since neither position nor
// tables are reset.
class Reader {
public:
    Reader(std::span<const std::uint8_t> data, const NrbfLimits& limits) : m_Data(data), m_Limits(limits) {}

    // Any failure leaves by ParseError, so a return means that the whole stream was parsed and the
    // root resolved.
    std::shared_ptr<const ClassObject> Run() {
        if (m_Data.size() > m_Limits.maxBytes) {
            Fail("stream of " + std::to_string(m_Data.size()) + " bytes is above the limit of " +
                 std::to_string(m_Limits.maxBytes));
        }
        if (static_cast<Record>(U8()) != Record::SerializedStreamHeader) {
            Fail("stream does not begin with a serialisation header");
        }
        const std::int32_t rootId = I32();
        // Not used, but it must be read to bring the position to the version numbers.
        I32(); // header id
        const std::int32_t major = I32();
        const std::int32_t minor = I32();
        if (major != 1 || minor != 0) {
            Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        }
        // Only libraries, object records and the message end may stand at the top level. Nulls and
        // member references are refused here, as they only make sense as a member or an item.
        for (;;) {
            const std::size_t at = m_Pos;
            const auto type = static_cast<Record>(U8());
            if (type == Record::MessageEnd) {
                break;
            }
            if (type == Record::BinaryLibrary) {
                ReadLibrary();
                continue;
            }
            if (!IsObjectRecord(type)) {
                Fail(Unexpected(type, at));
            }
            // The answered id is not needed: the object is already in m_Nodes, where the root or
            // another object can refer to it.
            ReadObject(type, 0);
        }
        if (m_Pos != m_Data.size()) {
            Fail(std::to_string(m_Data.size() - m_Pos) + " bytes after the message end");
        }
        // Resolution has to wait until all records are in, because a reference may name an object
        // defined after it. It starts from the root, so objects the root does not reach are parsed
        // but never built.
        const Value root = Resolve(rootId, 0);
        if (root.kind() != Value::Kind::Class) {
            Fail("root object is no class object");
        }
        return root.ObjectPtr();
    }

private:
    // ---- bytes ------------------------------------------------------------
    const std::uint8_t* Take(std::size_t n) {
        // Compares with the bytes left instead of adding n to m_Pos, a sum that could wrap. m_Pos
        // never passes the size, so the subtraction cannot wrap either.
        if (n > m_Data.size() - m_Pos) {
            Fail("stream ends early at byte " + std::to_string(m_Data.size()));
        }
        const std::uint8_t* p = m_Data.data() + m_Pos;
        m_Pos += n;
        return p;
    }
    std::uint8_t U8() { return *Take(1); }
    template <typename T>
    T Fixed() {
        T v;
        // Copied, not read through a cast pointer, because a value may start at any byte and need
        // not be aligned for T.
        std::memcpy(&v, Take(sizeof(T)), sizeof(T)); // the format is little-endian, as this machine
        return v;
    }
    std::int32_t I32() { return Fixed<std::int32_t>(); }

    // Refuses negative numbers before callers cast to size_t, where -1 would turn into a huge
    // length.
    std::int32_t Count(const char* what) {
        const std::int32_t n = I32();
        if (n < 0) {
            Fail(std::string("negative ") + what + " " + std::to_string(n));
        }
        return n;
    }

    // Reads a string with its byte length in front, stored in groups of seven bits, lowest first;
    // the high bit of a byte says that another follows. AC 02 gives 0x2C + (2 << 7) = 44 + 256 =
    // 300.
    std::string Lps() {
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t b = U8();
            // The fifth byte may add only three bits, which keeps the length at or below
            // 0x7FFFFFFF. As a set high bit is also above 0x07, this check ends the loop after
            // five bytes at the latest.
            if (shift == 28 && b > 0x07) {
                Fail("string length out of range");
            }
            length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) {
                break;
            }
        }
        if (length > m_Limits.maxStringBytes) {
            Fail("string of " + std::to_string(length) + " bytes is above the limit of " +
                 std::to_string(m_Limits.maxStringBytes));
        }
        const std::uint8_t* p = Take(length);
        std::string s(reinterpret_cast<const char*>(p), length);
        if (!IsValidUtf8(s)) {
            // Take has already moved past the text, so its start is length bytes back.
            Fail("string at byte " + std::to_string(m_Pos - length) + " is not valid UTF-8");
        }
        return s;
    }

    // Charges n against one budget for the whole stream. m_Items never exceeds maxItems, so the
    // subtraction cannot wrap, whatever n is.
    void Spend(std::size_t n) {
        if (n > m_Limits.maxItems - m_Items) {
            Fail("more than " + std::to_string(m_Limits.maxItems) + " records and values");
        }
        m_Items += n;
    }

    // Must list the same records as the cases of ReadObject. A type added only there would still
    // be refused by Run and ReadValue, which ask here first.
    static bool IsObjectRecord(Record t) {
        return t == Record::ClassWithMembersAndTypes || t == Record::ClassWithId || t == Record::BinaryObjectString ||
               t == Record::BinaryArray || t == Record::ArraySingleString;
    }

    static std::string Unexpected(Record type, std::size_t at) {
        return "unexpected record type " + std::to_string(static_cast<int>(type)) + " at byte " + std::to_string(at);
    }

    // ---- records ---------------------------------------------------------
    void ReadLibrary() {
        const std::int32_t id = I32();
        std::string name = Lps();
        Spend(1);
        // emplace keeps an existing entry and reports it, so a second definition is an error and
        // never replaces the first. Libraries have their own table, so a library and an object may
        // carry the same number.
        if (!m_Libraries.emplace(id, std::move(name)).second) {
            Fail("library id " + std::to_string(id) + " defined twice");
        }
    }

    // Called once an object's contents are read, so nested objects enter the table before the one
    // that holds them. Only 0 is refused as an id; negative ids are accepted.
    void Register(std::int32_t id, RawNode node) {
        if (id == 0) {
            Fail("object id 0");
        }
        if (!m_Nodes.emplace(id, std::move(node)).second) {
            Fail("object id " + std::to_string(id) + " defined twice");
        }
    }

    Value ReadPrimitive(PrimitiveType type) {
        switch (type) {
        case PrimitiveType::Boolean: {
            const std::uint8_t b = U8();
            // Only 0 and 1 are accepted; other bytes are an error, not taken as true.
            if (b > 1) {
                Fail("boolean value " + std::to_string(b));
            }
            return Value::Bool(b != 0);
        }
        case PrimitiveType::Byte: return Value::Unsigned(type, U8());
        case PrimitiveType::SByte: return Value::Primitive(type, Fixed<std::int8_t>());
        case PrimitiveType::Int16: return Value::Primitive(type, Fixed<std::int16_t>());
        case PrimitiveType::UInt16: return Value::Unsigned(type, Fixed<std::uint16_t>());
        case PrimitiveType::Int32: return Value::Primitive(type, Fixed<std::int32_t>());
        case PrimitiveType::UInt32: return Value::Unsigned(type, Fixed<std::uint32_t>());
        case PrimitiveType::Int64: return Value::Primitive(type, Fixed<std::int64_t>());
        case PrimitiveType::UInt64: return Value::Unsigned(type, Fixed<std::uint64_t>());
        // Kept as a double, which holds every float exactly; type still records that it was a
        // Single.
        case PrimitiveType::Single: return Value::Real(type, Fixed<float>());
        case PrimitiveType::Double: return Value::Real(type, Fixed<double>());
        }
        Fail("unsupported primitive type");
    }

    // Checks the byte before the cast, so the member types of a class only contain codes that
    // ReadPrimitive has a case for.
    PrimitiveType PrimitiveCode() {
        const std::uint8_t code = U8();
        if (!IsSupportedPrimitive(code)) {
            Fail("unsupported primitive type " + std::to_string(code));
        }
        return static_cast<PrimitiveType>(code);
    }

    // Used in both passes. Parsing recurses through inline objects, resolution through references,
    // and records that lie side by side in the stream can still form a long chain by reference.
    // With the default limit depth 32 passes and 33 fails.
    void CheckDepth(std::size_t depth) const {
        if (depth > m_Limits.maxDepth) {
            Fail("objects nested deeper than " + std::to_string(m_Limits.maxDepth));
        }
    }

    // One object record of the given type (already read); answers its id.
    std::int32_t ReadObject(Record type, std::size_t depth) {
        CheckDepth(depth);
        Spend(1);
        switch (type) {
        case Record::BinaryObjectString: {
            const std::int32_t id = I32();
            RawNode node;
            node.kind = RawNode::Kind::String;
            node.text = Value::String(Lps());
            Register(id, std::move(node));
            return id;
        }
        case Record::ClassWithMembersAndTypes: return ReadClassWithTypes(depth);
        case Record::ClassWithId: {
            const std::int32_t id = I32();
            const std::int32_t metadataId = I32();
            // Only a full class record adds to m_Metas, so metadataId must be the id of such a
            // record, not that of another ClassWithId object.
            const auto it = m_Metas.find(metadataId);
            if (it == m_Metas.end()) {
                Fail("class metadata id " + std::to_string(metadataId) + " not defined before its use");
            }
            ReadMembers(id, it->second, depth);
            return id;
        }
        case Record::BinaryArray: return ReadBinaryArray(depth);
        case Record::ArraySingleString: {
            const std::int32_t id = I32();
            const std::int32_t length = Count("array length");
            // From here on a string array takes the same path as a BinaryArray with string
            // elements and ends in the same kind of node.
            MemberType element = MemberType::String();
            ReadItems(id, element, static_cast<std::size_t>(length), depth);
            return id;
        }
        // The type byte was the last one read, hence the position one back.
        default: Fail(Unexpected(type, m_Pos - 1));
        }
    }

    // Follows the record's layout: id, name, member count, all names, all type kinds, the extra
    // type details, library id and then the values of this first object. None of these steps can
    // change places.
    std::int32_t ReadClassWithTypes(std::size_t depth) {
        const std::int32_t id = I32();
        auto meta = std::make_shared<ClassMeta>();
        meta->name = Lps();
        const std::int32_t count = Count("member count");
        if (static_cast<std::size_t>(count) > m_Limits.maxMembers) {
            Fail("class " + meta->name + " has " + std::to_string(count) + " members, above the limit of " +
                 std::to_string(m_Limits.maxMembers));
        }
        // Pays for the description; ReadMembers charges the values separately. A first object with
        // three primitive members costs 1 + 3 + 3 = 7 items, a later one by metadata id 1 + 3 = 4.
        Spend(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            meta->names.push_back(Lps());
        }
        // The kinds of all members come before the first detail, so they are collected here and
        // the details read in a second loop. String and string array members have no detail bytes.
        std::vector<BinaryType> binaryTypes;
        for (std::int32_t i = 0; i < count; ++i) {
            binaryTypes.push_back(static_cast<BinaryType>(U8()));
        }
        for (std::int32_t i = 0; i < count; ++i) {
            switch (binaryTypes[i]) {
            case BinaryType::Primitive: meta->types.push_back(MemberType::Of(PrimitiveCode())); break;
            case BinaryType::String: meta->types.push_back(MemberType::String()); break;
            case BinaryType::StringArray: meta->types.push_back(MemberType::StringArray()); break;
            case BinaryType::Class: {
                std::string className = Lps();
                I32(); // library of the member's class: it may be defined later
                meta->types.push_back(MemberType::Class(std::move(className)));
                break;
            }
            default:
                Fail("member " + meta->names[i] + " of class " + meta->name + " has the unsupported type kind " +
                     std::to_string(static_cast<int>(binaryTypes[i])));
            }
        }
        meta->libraryId = I32();
        // Unlike the library of a member's class, that of the class itself must already be known.
        // Resolve depends on this when it looks up the name with at().
        if (m_Libraries.find(meta->libraryId) == m_Libraries.end()) {
            Fail("class " + meta->name + " names the undefined library id " + std::to_string(meta->libraryId));
        }
        std::shared_ptr<const ClassMeta> shared = std::move(meta);
        // Entered before the values are read, since a member may hold an inline object of this
        // same class that refers to this id. If the id is already taken, emplace changes nothing
        // and Register refuses the object afterwards.
        m_Metas.emplace(id, shared);
        ReadMembers(id, shared, depth);
        return id;
    }

    // Reads the values in the order of the types. Primitives stand in the stream bare, without a
    // record byte, so the declared type alone says how many bytes to take; everything else is a
    // record of its own, one level deeper.
    void ReadMembers(std::int32_t id, const std::shared_ptr<const ClassMeta>& meta, std::size_t depth) {
        RawNode node;
        node.kind = RawNode::Kind::Class;
        node.meta = meta;
        node.values.reserve(meta->types.size());
        Spend(meta->types.size());
        for (const MemberType& type : meta->types) {
            if (type.kind == MemberKind::Primitive) {
                RawValue v;
                v.kind = RawValue::Kind::Primitive;
                v.primitive = ReadPrimitive(type.primitive);
                node.values.push_back(std::move(v));
            } else {
                // Only fills the parameter: with a null nullRun, ReadValue refuses packed nulls
                // and never writes the count.
                std::size_t nulls = 0;
                node.values.push_back(ReadValue(depth + 1, nullptr, nulls));
            }
        }
        Register(id, std::move(node));
    }

    std::int32_t ReadBinaryArray(std::size_t depth) {
        const std::int32_t id = I32();
        const auto shape = static_cast<ArrayShape>(U8());
        const std::int32_t rank = I32();
        // Checked before the length is read, because the number of length fields depends on the
        // rank and some shapes add lower bounds. For a single dimension exactly one length
        // follows.
        if (shape != ArrayShape::Single || rank != 1) {
            Fail("array " + std::to_string(id) + " is not single-dimension (shape " +
                 std::to_string(static_cast<int>(shape)) + ", rank " + std::to_string(rank) + ")");
        }
        const std::int32_t length = Count("array length");
        const auto elementType = static_cast<BinaryType>(U8());
        MemberType element;
        if (elementType == BinaryType::Class) {
            element = MemberType::Class(Lps());
            I32(); // library id of the element class
        } else if (elementType == BinaryType::String) {
            element = MemberType::String();
        } else {
            Fail("array " + std::to_string(id) + " has the unsupported element type kind " +
                 std::to_string(static_cast<int>(elementType)));
        }
        ReadItems(id, element, static_cast<std::size_t>(length), depth);
        return id;
    }

    // Reads items until the declared length is filled. For both array records the caller has
    // already read the header up to the first item.
    void ReadItems(std::int32_t id, const MemberType& element, std::size_t length, std::size_t depth) {
        if (length > m_Limits.maxArrayLength) {
            Fail("array of " + std::to_string(length) + " items is above the limit of " +
                 std::to_string(m_Limits.maxArrayLength));
        }
        // Charges the full length up front. A null run of five bytes can stand for a million
        // items, so the size of the stream alone would not bound the memory used.
        Spend(length);
        RawNode node;
        node.kind = RawNode::Kind::Array;
        node.elementType = element;
        // Each item takes at least one byte unless nulls are packed: never
        // reserve more than the rest of the stream could hold.
        node.values.reserve(std::min(length, m_Data.size() - m_Pos));
        // The count of values, not of records, drives the loop. For length 5, an object, a run of
        // three nulls and another object bring the size to 1, 4 and 5.
        while (node.values.size() < length) {
            std::size_t nulls = 0;
            // The pointer only tells ReadValue that runs are allowed here; the count comes back
            // through the reference.
            RawValue v = ReadValue(depth + 1, &nulls, nulls);
            if (nulls > 0) {
                if (nulls > length - node.values.size()) {
                    Fail("null run of " + std::to_string(nulls) + " overruns array " + std::to_string(id));
                }
                // The added values are default ones, which means nulls. v is dropped, as it stands
                // for the run as a whole.
                node.values.resize(node.values.size() + nulls);
                continue;
            }
            node.values.push_back(std::move(v));
        }
        Register(id, std::move(node));
    }

    // A member or array item that is not a primitive. nullRun is non-null
    // inside arrays, where runs of nulls may be packed; their count goes to
    // nullCount.
    RawValue ReadValue(std::size_t depth, std::size_t* nullRun, std::size_t& nullCount) {
        // Checked before the record type is known, so it counts for nulls and references as well
        // as for objects.
        CheckDepth(depth);
        std::size_t at = m_Pos;
        auto type = static_cast<Record>(U8());
        // A library record may come just before the first object of its classes.
        while (type == Record::BinaryLibrary) {
            ReadLibrary();
            // Moved along so that an error names the position of the record itself, not of the
            // library before it.
            at = m_Pos;
            type = static_cast<Record>(U8());
        }
        RawValue v;
        switch (type) {
        case Record::ObjectNull: return v;
        // The id is not looked up yet, which is what allows references to later objects. The
        // reference is charged here because it does not pass through ReadObject.
        case Record::MemberReference:
            v.kind = RawValue::Kind::Ref;
            v.ref = I32();
            Spend(1);
            return v;
        case Record::ObjectNullMultiple256:
        case Record::ObjectNullMultiple:
            if (nullRun == nullptr) {
                Fail(Unexpected(type, at));
            }
            // The short form holds its count in one byte, the long form in four.
            nullCount = type == Record::ObjectNullMultiple256 ? U8() : static_cast<std::size_t>(Count("null count"));
            // ReadItems recognises a run by a count above zero, so an empty one would be stored as
            // a single null item.
            if (nullCount == 0) {
                Fail("empty null run at byte " + std::to_string(at));
            }
            return v;
        default:
            if (!IsObjectRecord(type)) {
                Fail(Unexpected(type, at));
            }
            // An inline object is stored as a reference to its own id, just like a member
            // reference, so resolution has a single form to follow.
            v.kind = RawValue::Kind::Ref;
            v.ref = ReadObject(type, depth);
            return v;
        }
    }

    // ---- resolution --------------------------------------------------------
    enum class State : std::uint8_t { InProgress, Done };

    // Turns a parsed node into its final value, depth first: everything an object holds is built
    // before the object itself.
    Value Resolve(std::int32_t id, std::size_t depth) {
        CheckDepth(depth);
        const auto it = m_Nodes.find(id);
        if (it == m_Nodes.end()) {
            Fail("reference to the undefined object id " + std::to_string(id));
        }
        // A second reference gets the same value with the same shared pointer, which makes the
        // node shared instead of copied.
        if (const auto done = m_Resolved.find(id); done != m_Resolved.end()) {
            return done->second;
        }
        // An id stays in the set while its contents are being resolved, so meeting it again means
        // that the object contains itself. If 1 holds 2 and 2 holds 1, the second call for 1 fails
        // here. Without the set the recursion would run on to the depth limit and be reported as
        // deep nesting.
        if (!m_InProgress.emplace(id).second) {
            Fail("cyclic reference to object id " + std::to_string(id));
        }
        // Stays valid through the recursion below, as m_Nodes is not changed after parsing.
        const RawNode& node = it->second;
        Value result;
        switch (node.kind) {
        case RawNode::Kind::String: result = node.text; break;
        case RawNode::Kind::Class: {
            auto object = std::make_shared<ClassObject>();
            object->className = node.meta->name;
            object->libraryName = m_Libraries.at(node.meta->libraryId);
            object->members.reserve(node.values.size());
            for (std::size_t i = 0; i < node.values.size(); ++i) {
                const MemberType& type = node.meta->types[i];
                Value v = ResolveValue(node.values[i], depth);
                // Can only be checked now: while parsing, a non-primitive member is just an id,
                // and the kind of its object may not be known yet.
                CheckFits(v, type, "member " + node.meta->names[i] + " of class " + node.meta->name);
                object->members.push_back({node.meta->names[i], type, std::move(v)});
            }
            result = Value::Object(std::move(object));
            break;
        }
        case RawNode::Kind::Array: {
            auto array = std::make_shared<ArrayObject>();
            array->elementType = node.elementType;
            array->items.reserve(node.values.size());
            for (const RawValue& raw : node.values) {
                Value v = ResolveValue(raw, depth);
                CheckFits(v, node.elementType, "item of array " + std::to_string(id));
                array->items.push_back(std::move(v));
            }
            result = Value::Array(std::move(array));
            break;
        }
        }
        // Leaves the set only once all contents are built, so a later reference from elsewhere
        // counts as sharing, not as a cycle.
        m_InProgress.erase(id);
        m_Resolved.emplace(id, result);
        return result;
    }

    Value ResolveValue(const RawValue& raw, std::size_t depth) {
        switch (raw.kind) {
        case RawValue::Kind::Null: return Value();
        case RawValue::Kind::Primitive: return raw.primitive;
        // Only following a reference adds a level; nulls and primitives stay at the depth of their
        // holder.
        case RawValue::Kind::Ref: return Resolve(raw.ref, depth + 1);
        }
        return Value();
    }

    // Compares the kind of the value with the declared one; class names are not compared. A null
    // passes for any type, but a primitive member never arrives as null, since ReadMembers always
    // reads a value for it.
    static void CheckFits(const Value& v, const MemberType& type, const std::string& where) {
        if (v.IsNull()) {
            return;
        }
        bool fits = false;
        switch (type.kind) {
        case MemberKind::Primitive: fits = v.kind() == Value::Kind::Primitive; break;
        case MemberKind::String: fits = v.kind() == Value::Kind::String; break;
        case MemberKind::StringArray:
            fits = v.kind() == Value::Kind::Array && v.AsArray()->elementType.kind == MemberKind::String;
            break;
        case MemberKind::Class: {
            // A class name such as "Ostrel.ABUnit[]" declares an array of that class. The size
            // test requires something before the brackets.
            const bool wantsArray = type.className.size() > 2 &&
                                    type.className.compare(type.className.size() - 2, 2, "[]") == 0;
            fits = wantsArray ? v.kind() == Value::Kind::Array : v.kind() == Value::Kind::Class;
            break;
        }
        }
        if (!fits) {
            Fail(where + " holds a value of another type");
        }
    }

    // Not owned: the caller's bytes must outlive the reader. The finished tree does not point into
    // them, because Lps copies each string.
    std::span<const std::uint8_t> m_Data;
    // A reference, so the limits must outlive the reader too. The default argument of ReadNrbf
    // does, as it lives until that call has ended.
    const NrbfLimits& m_Limits;
    // Next byte to read; only Take moves it, and never beyond the end of m_Data.
    std::size_t m_Pos = 0;
    std::size_t m_Items = 0;
    std::unordered_map<std::int32_t, std::string> m_Libraries;
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassMeta>> m_Metas;
    std::unordered_map<std::int32_t, RawNode> m_Nodes;
    // Finished values by object id. They share ownership of their nodes, so the root stays valid
    // after the reader is gone.
    std::unordered_map<std::int32_t, Value> m_Resolved;
    std::unordered_set<std::int32_t> m_InProgress;
};

} // namespace

// The border at which the reader's exceptions become an error text.
ReadResult ReadNrbf(std::span<const std::uint8_t> data, const NrbfLimits& limits) {
    ReadResult result;
    try {
        Reader reader(data, limits);
        result.root = reader.Run();
    } catch (const ParseError& e) {
        // The handler for bad_alloc has to stand before the one for std::exception, its base
        // class, which would otherwise catch it first.
        result.error = e.message;
    } catch (const std::bad_alloc&) {
        result.error = "out of memory while reading";
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    if (!result.error.empty()) {
        result.root.reset();
    }
    return result;
}

// Only views the characters as bytes and passes them on; nothing is copied, and both overloads
// give the same result for the same content.
ReadResult ReadNrbf(std::string_view data, const NrbfLimits& limits) {
    return ReadNrbf(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()),
                    limits);
}

} // namespace Engine::Nrbf
