// A strict reader and a writer for the .NET Remoting Binary Format (MS-NRBF),
// limited to plain data classes: the shape of a serialised package list.
//
// This is no general object-graph loader. The reader accepts exactly these
// records: the serialisation header, library records, classes with their
// member types (and later objects of the same class by metadata id), strings,
// single-dimension arrays of a class or of strings, member references, null
// records and the message end. Members may be primitives (bool, 8- to 64-bit
// integers, float, double), strings, objects of a class (or arrays of one) and
// string arrays. Anything else (system classes, untyped members, object or
// primitive arrays, method calls, multi-dimension arrays, unknown records) is
// refused, as are truncated input, trailing bytes, broken UTF-8, unknown or
// duplicate ids, cycles and anything above the limits. The reader never
// throws; it answers an error text.
//
// Values form a tree whose nodes may be shared (the same object referenced
// twice is one node); strings, objects and arrays are held by shared pointers
// so that a shared node costs its size once.
//
// Sections:
//   1. Member types          PrimitiveType, MemberKind, MemberType
//   2. Values                Value, ClassObject, ArrayObject: the value model
//   3. Limits                NrbfLimits: hard limits of the reader
//   4. Reading and writing   ReadNrbf, WriteNrbf: a whole stream
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine::Nrbf {

// ---- 1. Member types ---------------------------------------------------------------

// Primitive type codes as the format numbers them.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

enum class MemberKind : std::uint8_t {
    Primitive,   // a value of `primitive` type, written in place
    String,      // a string or null
    Class,       // an object of class `className`, or an array when it ends in "[]", or null
    StringArray, // an array of strings (string[]) or null
};

struct MemberType {
    MemberKind kind = MemberKind::String;
    PrimitiveType primitive = PrimitiveType::Int32; // for Primitive
    std::string className;                          // for Class, e.g. "Ostrel.ABUnit" or "Ostrel.ABUnit[]"

    static MemberType Of(PrimitiveType p) { return {MemberKind::Primitive, p, {}}; }
    static MemberType String() { return {MemberKind::String, PrimitiveType::Int32, {}}; }
    static MemberType Class(std::string name) { return {MemberKind::Class, PrimitiveType::Int32, std::move(name)}; }
    static MemberType StringArray() { return {MemberKind::StringArray, PrimitiveType::Int32, {}}; }
    bool operator==(const MemberType&) const = default;
};

// ---- 2. Values --------------------------------------------------------------------

struct ClassObject;
struct ArrayObject;

class Value {
public:
    enum class Kind : std::uint8_t { Null, Primitive, String, Class, Array };

    Value() = default; // null

    static Value Bool(bool v);
    static Value Int16(std::int16_t v);
    static Value Int32(std::int32_t v);
    static Value Int64(std::int64_t v);
    static Value Primitive(PrimitiveType type, std::int64_t integer); // any integer type (and Boolean)
    static Value Unsigned(PrimitiveType type, std::uint64_t integer);  // UInt64 and the other unsigned types
    static Value Real(PrimitiveType type, double v);                   // Single or Double
    static Value String(std::string text);
    static Value Object(std::shared_ptr<const ClassObject> object);
    static Value Array(std::shared_ptr<const ArrayObject> array);

    Kind kind() const { return m_Kind; }
    bool IsNull() const { return m_Kind == Kind::Null; }
    PrimitiveType primitive() const { return m_Primitive; }

    // Integer primitives (and Boolean as 0 or 1) widened; nullopt for other
    // kinds and for a UInt64 above the int64 range.
    std::optional<std::int64_t> AsInt64() const;
    std::optional<double> AsDouble() const; // Single and Double
    std::optional<bool> AsBool() const;
    // The text of a string value; nullptr for any other kind.
    const std::string* AsString() const;
    const ClassObject* AsObject() const;
    const ArrayObject* AsArray() const;
    std::shared_ptr<const ClassObject> ObjectPtr() const;
    std::shared_ptr<const ArrayObject> ArrayPtr() const;

    // Raw storage, for the writer.
    const std::variant<std::monostate, std::int64_t, std::uint64_t, double>& scalar() const { return m_Scalar; }

private:
    Kind m_Kind = Kind::Null;
    PrimitiveType m_Primitive = PrimitiveType::Int32;
    std::variant<std::monostate, std::int64_t, std::uint64_t, double> m_Scalar;
    std::shared_ptr<const void> m_Node; // std::string, ClassObject or ArrayObject by m_Kind
};

struct Member {
    std::string name;
    MemberType type;
    Value value;
};

struct ClassObject {
    std::string className;   // full name, nested classes joined with "+"
    std::string libraryName; // the assembly text of its library record
    std::vector<Member> members;

    // The member of that name, or nullptr.
    const Member* Find(std::string_view name) const;
};

struct ArrayObject {
    // Element type: MemberKind::Class with the element class name, or
    // MemberKind::String.
    MemberType elementType;
    std::vector<Value> items; // null items are null values
};

// ---- 3. Limits ---------------------------------------------------------------------

struct NrbfLimits {
    std::size_t maxBytes = 64u * 1024 * 1024; // whole stream
    std::size_t maxItems = 1000000;           // records, members and array elements together
    std::size_t maxStringBytes = 1024 * 1024; // one string (also class and member names)
    std::size_t maxArrayLength = 1000000;
    std::size_t maxMembers = 256;             // per class
    std::size_t maxDepth = 32;                // nesting of objects, arrays and strings below the root
};

// ---- 4. Reading and writing ------------------------------------------------------------

struct ReadResult {
    std::shared_ptr<const ClassObject> root; // null on failure
    std::string error;                       // empty on success
    bool ok() const { return root != nullptr; }
};

// Reads one stream whose root object is a class object.
ReadResult ReadNrbf(std::span<const std::uint8_t> data, const NrbfLimits& limits = {});
ReadResult ReadNrbf(std::string_view data, const NrbfLimits& limits = {});

// Writes root and everything it reaches in the shapes the reader accepts, all
// classes in one library record named libraryName. Member values must match
// their declared types (a null is allowed for strings, objects and arrays),
// and all objects of one class must have the same member names and types;
// otherwise nothing is written and error is set.
std::optional<std::vector<std::uint8_t>> WriteNrbf(const ClassObject& root, std::string_view libraryName,
                                                   std::string* error = nullptr);

} // namespace Engine::Nrbf
