// The writer lays a value tree out as the standard formatter does: the root
// class first, strings in place, every other object and array referenced by
// id and written after the object that refers to it, in the order met; the
// first object of a class carries its member names and types, later ones
// point back to it.
#include "platform/serial/Nrbf.h"

#include "platform/serial/NrbfFormat.h"

#include <cstring>
#include <deque>
#include <unordered_map>

namespace Engine::Nrbf {
namespace {

using Format::ArrayShape;
using Format::BinaryType;
using Format::Record;

// The root and the library take fixed ids, so ids handed out during writing start at 3 (see
// m_NextId).
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;

// Not derived from std::exception, which is why WriteNrbf needs a separate handler for it.
struct WriteError {
    std::string message;
};

[[noreturn]] void Fail(std::string message) {
    throw WriteError{std::move(message)};
}

// Marks a class name as that of an array, as in "Item[]". The size test keeps a bare "[]" from
// counting as one.
bool EndsWithBrackets(const std::string& name) {
    return name.size() > 2 && name.compare(name.size() - 2, 2, "[]") == 0;
}

// Holds the state of a single run: output, ids, queue and known classes all accumulate, and Run
// moves the buffer out at the end. Use a new Writer for each stream.
class Writer {
public:
    std::vector<std::uint8_t> Run(const ClassObject& root, std::string_view libraryName) {
        Put(Record::SerializedStreamHeader);
        // The header fields are, in order, the root id, the header id, and the major and minor
        // format version.
        I32(kRootId);
        I32(-1);
        I32(1);
        I32(0);
        Put(Record::BinaryLibrary);
        I32(kLibraryId);
        Lps(libraryName);
        // The root is registered by hand and never queued. A reference back to it then resolves to
        // id 1 instead of writing it a second time.
        m_Ids.emplace(&root, kRootId);
        WriteClass(root, kRootId);
        while (!m_Queue.empty()) {
            // The entry is copied out before the pop, since pop_front destroys it, and writing may
            // append further entries to the queue. The loop ends once no new object or array has
            // been met.
            const auto [value, id] = m_Queue.front();
            m_Queue.pop_front();
            if (const ClassObject* object = value.AsObject()) {
                WriteClass(*object, id);
            } else {
                // The dereference relies on IdFor being called only for values already checked to
                // be an object or an array.
                WriteArray(*value.AsArray(), id);
            }
        }
        Put(Record::MessageEnd);
        return std::move(m_Out);
    }

private:
    void Put(Record r) { m_Out.push_back(static_cast<std::uint8_t>(r)); }
    void U8(std::uint8_t v) { m_Out.push_back(v); }
    template <typename T>
    void Fixed(T v) {
        // Bytes go out in the host's memory order. The format is little-endian, so this depends on
        // a little-endian host.
        std::uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        m_Out.insert(m_Out.end(), bytes, bytes + sizeof(T));
    }
    void I32(std::int32_t v) { Fixed(v); }
    void Lps(std::string_view s) {
        // The length has to fit a signed 32-bit integer; this also keeps the prefix to at most
        // five bytes of seven bits.
        if (s.size() > 0x7FFFFFFFu) {
            Fail("string too long");
        }
        auto length = static_cast<std::uint32_t>(s.size());
        // Seven bits per byte, lowest first, with the high bit set while more follow. A length of
        // 300 gives 0xAC (44 with the high bit) and then 0x02. The do-while makes an empty string
        // still write its single zero byte.
        do {
            std::uint8_t b = length & 0x7F;
            length >>= 7;
            if (length != 0) {
                b |= 0x80;
            }
            U8(b);
        } while (length != 0);
        m_Out.insert(m_Out.end(), s.begin(), s.end());
    }
    std::int32_t Count(std::size_t n) {
        // Counts are signed 32-bit in the stream, so a larger size fails here instead of turning
        // negative in the cast.
        if (n > 0x7FFFFFFFu) {
            Fail("too many items");
        }
        return static_cast<std::int32_t>(n);
    }

    // Strings, objects and arrays draw from this one counter, so ids are unique across all three.
    std::int32_t NewId() { return m_NextId++; }

    // The id of an object or array, queued for writing when first met.
    std::int32_t IdFor(const Value& v) {
        // Identity is the node's address, not its content. One object held by two members is
        // written once and referenced twice, while two equal but separate objects get two ids. The
        // caller must pass an object or an array; anything else would give a null key.
        const void* node = v.AsObject() != nullptr ? static_cast<const void*>(v.AsObject())
                                                   : static_cast<const void*>(v.AsArray());
        const auto it = m_Ids.find(node);
        if (it != m_Ids.end()) {
            return it->second;
        }
        const std::int32_t id = NewId();
        // The id is recorded at the first reference, before the object itself is written, so
        // references may point forward in the stream and later ones find the same id.
        m_Ids.emplace(node, id);
        m_Queue.emplace_back(v, id);
        return id;
    }

    void WritePrimitive(const Value& v, PrimitiveType type, const std::string& where) {
        // The match is exact: an Int32 value in a member declared Int64 fails rather than being
        // widened, because a reader takes the byte width from the declared type alone.
        if (v.kind() != Value::Kind::Primitive || v.primitive() != type) {
            Fail(where + " is not a primitive of its declared type");
        }
        const auto& s = v.scalar();
        // Only the alternative that is held gives a real number; the other two locals stay zero.
        // The switch picks the local that Value::Primitive fills for that type.
        const std::int64_t i = std::holds_alternative<std::int64_t>(s) ? std::get<std::int64_t>(s) : 0;
        const std::uint64_t u = std::holds_alternative<std::uint64_t>(s) ? std::get<std::uint64_t>(s) : 0;
        const double d = std::holds_alternative<double>(s) ? std::get<double>(s) : 0.0;
        switch (type) {
        case PrimitiveType::Boolean: U8(i != 0 ? 1 : 0); break;
        // Narrowing keeps the low bits without a range check, so a Byte built from 300 goes out as
        // 44.
        case PrimitiveType::Byte: U8(static_cast<std::uint8_t>(u)); break;
        case PrimitiveType::SByte: Fixed(static_cast<std::int8_t>(i)); break;
        case PrimitiveType::Int16: Fixed(static_cast<std::int16_t>(i)); break;
        case PrimitiveType::UInt16: Fixed(static_cast<std::uint16_t>(u)); break;
        case PrimitiveType::Int32: Fixed(static_cast<std::int32_t>(i)); break;
        case PrimitiveType::UInt32: Fixed(static_cast<std::uint32_t>(u)); break;
        case PrimitiveType::Int64: Fixed(i); break;
        case PrimitiveType::UInt64: Fixed(u); break;
        case PrimitiveType::Single: Fixed(static_cast<float>(d)); break;
        case PrimitiveType::Double: Fixed(d); break;
        }
    }

    void WriteString(const Value& v) {
        Put(Record::BinaryObjectString);
        // Each written string takes a fresh id, even when the same text was written before;
        // strings are not shared by reference.
        I32(NewId());
        Lps(*v.AsString());
    }

    void WriteMemberTypes(const ClassObject& object) {
        // Two passes are needed because the stream lists the type bytes of all members first and
        // their extra details afterwards. For an Int32, a string and a class member this gives
        // three type bytes, then the Int32 code, then the class name with its library id. Strings
        // and string arrays have no details.
        for (const Member& m : object.members) {
            switch (m.type.kind) {
            case MemberKind::Primitive: U8(static_cast<std::uint8_t>(BinaryType::Primitive)); break;
            case MemberKind::String: U8(static_cast<std::uint8_t>(BinaryType::String)); break;
            case MemberKind::StringArray: U8(static_cast<std::uint8_t>(BinaryType::StringArray)); break;
            case MemberKind::Class: U8(static_cast<std::uint8_t>(BinaryType::Class)); break;
            }
        }
        for (const Member& m : object.members) {
            if (m.type.kind == MemberKind::Primitive) {
                U8(static_cast<std::uint8_t>(m.type.primitive));
            } else if (m.type.kind == MemberKind::Class) {
                Lps(m.type.className);
                I32(kLibraryId);
            }
        }
    }

    // Compares names and types position by position, so the same members in another order do not
    // match. Values are ignored, as they may differ between objects.
    static bool SameShape(const ClassObject& a, const ClassObject& b) {
        if (a.members.size() != b.members.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.members.size(); ++i) {
            if (a.members[i].name != b.members[i].name || !(a.members[i].type == b.members[i].type)) {
                return false;
            }
        }
        return true;
    }

    void WriteClass(const ClassObject& object, std::int32_t id) {
        if (object.className.empty()) {
            Fail("class object without a class name");
        }
        const auto known = m_Classes.find(object.className);
        if (known == m_Classes.end()) {
            // Keeps the id and address of the first object of this class. Later objects cite the
            // id and are compared with that object, which has to stay alive for the whole run; the
            // tree under root keeps it so.
            m_Classes.emplace(object.className, std::make_pair(id, &object));
            Put(Record::ClassWithMembersAndTypes);
            I32(id);
            Lps(object.className);
            I32(Count(object.members.size()));
            for (const Member& m : object.members) {
                Lps(m.name);
            }
            WriteMemberTypes(object);
            I32(kLibraryId);
        } else {
            // A later object writes no names or types, and a reader applies the first object's
            // layout to it. A different member list would make the values that follow unreadable,
            // so it is refused.
            if (!SameShape(*known->second.second, object)) {
                Fail("objects of class " + object.className + " differ in their members");
            }
            Put(Record::ClassWithId);
            I32(id);
            I32(known->second.first);
        }
        // Values follow in the order in which the names were listed, with no name repeated. Nested
        // objects and arrays are only queued here, so nesting depth does not deepen the call
        // stack.
        for (const Member& m : object.members) {
            const std::string where = "member " + m.name + " of class " + object.className;
            WriteMember(m.value, m.type, where);
        }
    }

    void WriteMember(const Value& v, const MemberType& type, const std::string& where) {
        switch (type.kind) {
        // Primitive members are bare bytes without a record marker, so they have no way to be
        // null; a null Value fails in WritePrimitive.
        case MemberKind::Primitive: WritePrimitive(v, type.primitive, where); return;
        case MemberKind::String:
            if (v.IsNull()) {
                Put(Record::ObjectNull);
            } else if (v.kind() == Value::Kind::String) {
                WriteString(v);
            } else {
                Fail(where + " is not a string");
            }
            return;
        case MemberKind::StringArray:
            if (!v.IsNull() && (v.AsArray() == nullptr || v.AsArray()->elementType.kind != MemberKind::String)) {
                Fail(where + " is not a string array");
            }
            break;
        case MemberKind::Class: {
            // A class name ending in brackets declares an array of that class, so the value must
            // be an array; otherwise it must be a single object. Null is accepted for both.
            const bool wantsArray = EndsWithBrackets(type.className);
            if (!v.IsNull() && (wantsArray ? v.AsArray() == nullptr : v.AsObject() == nullptr)) {
                Fail(where + " is not " + (wantsArray ? "an array" : "an object"));
            }
            break;
        }
        }
        // Shared tail of the string array and class cases, reached through their breaks once the
        // value is known to be null or of the right kind.
        if (v.IsNull()) {
            Put(Record::ObjectNull);
        } else {
            Put(Record::MemberReference);
            I32(IdFor(v));
        }
    }

    void WriteNullRun(std::size_t n) {
        // Chooses the shortest form: 1 is a lone null record, 2 to 255 use a one-byte count, and
        // 256 upwards a four-byte count. Callers pass at least 1.
        if (n == 1) {
            Put(Record::ObjectNull);
        } else if (n < 256) {
            Put(Record::ObjectNullMultiple256);
            U8(static_cast<std::uint8_t>(n));
        } else {
            Put(Record::ObjectNullMultiple);
            I32(Count(n));
        }
    }

    void WriteArray(const ArrayObject& array, std::int32_t id) {
        const bool strings = array.elementType.kind == MemberKind::String;
        // The string form implies its element type, so only id and length follow. The class form
        // spells out shape, rank 1, length, element type, class name and library.
        if (strings) {
            Put(Record::ArraySingleString);
            I32(id);
            I32(Count(array.items.size()));
        } else if (array.elementType.kind == MemberKind::Class && !array.elementType.className.empty()) {
            Put(Record::BinaryArray);
            I32(id);
            U8(static_cast<std::uint8_t>(ArrayShape::Single));
            I32(1);
            I32(Count(array.items.size()));
            U8(static_cast<std::uint8_t>(BinaryType::Class));
            Lps(array.elementType.className);
            I32(kLibraryId);
        } else {
            Fail("arrays hold strings or objects of one class only");
        }
        // Consecutive nulls are counted and written as one record just before the next real item.
        // The items a, null, null, b become a, a run of 2, and b, while the array length above
        // still counts 4.
        std::size_t nulls = 0;
        for (const Value& item : array.items) {
            if (item.IsNull()) {
                ++nulls;
                continue;
            }
            if (nulls > 0) {
                WriteNullRun(nulls);
                nulls = 0;
            }
            if (strings) {
                if (item.kind() != Value::Kind::String) {
                    Fail("item of a string array is not a string");
                }
                WriteString(item);
            } else {
                // Items must be objects; an array nested as an item is refused.
                if (item.AsObject() == nullptr) {
                    Fail("item of an array of " + array.elementType.className + " is not an object");
                }
                Put(Record::MemberReference);
                I32(IdFor(item));
            }
        }
        // Nulls at the end have no following item to flush them, and without this the stream would
        // hold fewer items than the declared length.
        if (nulls > 0) {
            WriteNullRun(nulls);
        }
    }

    std::vector<std::uint8_t> m_Out;
    std::int32_t m_NextId = kLibraryId + 1;
    // Keys are raw addresses, so the nodes must not be freed during the run, or a reused address
    // could match the wrong id.
    std::unordered_map<const void*, std::int32_t> m_Ids;
    std::deque<std::pair<Value, std::int32_t>> m_Queue;
    std::unordered_map<std::string, std::pair<std::int32_t, const ClassObject*>> m_Classes;
};

} // namespace

// On failure the half-written buffer is dropped with the Writer, nullopt is returned and the
// message goes to error if one was given. On success error is left untouched.
std::optional<std::vector<std::uint8_t>> WriteNrbf(const ClassObject& root, std::string_view libraryName,
                                                   std::string* error) {
    try {
        Writer writer;
        return writer.Run(root, libraryName);
    } catch (const WriteError& e) {
        if (error != nullptr) {
            *error = e.message;
        }
    } catch (const std::exception& e) {
        // Catches library failures such as running out of memory while the buffer grows.
        if (error != nullptr) {
            *error = e.what();
        }
    }
    return std::nullopt;
}

} // namespace Engine::Nrbf
