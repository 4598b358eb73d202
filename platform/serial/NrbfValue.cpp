/*
 * Builds and reads the tagged values that the NRBF writer serialises. The factories set a kind,
 * then either a scalar with its primitive type or a shared, type-erased node holding a string,
 * class object or array. The accessors check the kind before they cast that node back, so kind and
 * node must be set together. A reader that asks for the wrong kind gets nullopt or nullptr instead
 * of a conversion.
 */
#include "platform/serial/Nrbf.h"

#include <limits>

namespace Engine::Nrbf {
namespace {

bool IsUnsigned(PrimitiveType t) {
    return t == PrimitiveType::Byte || t == PrimitiveType::UInt16 || t == PrimitiveType::UInt32 ||
           t == PrimitiveType::UInt64;
}

} // namespace

Value Value::Bool(bool v) { return Primitive(PrimitiveType::Boolean, v ? 1 : 0); }
Value Value::Int16(std::int16_t v) { return Primitive(PrimitiveType::Int16, v); }
Value Value::Int32(std::int32_t v) { return Primitive(PrimitiveType::Int32, v); }
Value Value::Int64(std::int64_t v) { return Primitive(PrimitiveType::Int64, v); }

// Picks the scalar alternative from the type: unsigned types go to uint64, Single and Double to
// double, the rest stay int64. WritePrimitive relies on this pairing, because it reads a fixed
// alternative for each type.
Value Value::Primitive(PrimitiveType type, std::int64_t integer) {
    if (IsUnsigned(type)) {
        return Unsigned(type, static_cast<std::uint64_t>(integer));
    }
    if (type == PrimitiveType::Single || type == PrimitiveType::Double) {
        return Real(type, static_cast<double>(integer));
    }
    Value v;
    v.m_Kind = Kind::Primitive;
    v.m_Primitive = type;
    v.m_Scalar = integer;
    return v;
}

// The type is stored unchecked, so callers must pass one of the unsigned types for the pairing to
// hold.
Value Value::Unsigned(PrimitiveType type, std::uint64_t integer) {
    Value v;
    v.m_Kind = Kind::Primitive;
    v.m_Primitive = type;
    v.m_Scalar = integer;
    return v;
}

Value Value::Real(PrimitiveType type, double d) {
    Value v;
    v.m_Kind = Kind::Primitive;
    v.m_Primitive = type;
    v.m_Scalar = d;
    return v;
}

Value Value::String(std::string text) {
    Value v;
    v.m_Kind = Kind::String;
    v.m_Node = std::make_shared<const std::string>(std::move(text));
    return v;
}

// A null pointer yields a default-constructed Value, so no Value of kind Class carries an empty
// node.
Value Value::Object(std::shared_ptr<const ClassObject> object) {
    Value v;
    if (object) {
        v.m_Kind = Kind::Class;
        v.m_Node = std::move(object);
    }
    return v;
}

Value Value::Array(std::shared_ptr<const ArrayObject> array) {
    Value v;
    if (array) {
        v.m_Kind = Kind::Array;
        v.m_Node = std::move(array);
    }
    return v;
}

std::optional<std::int64_t> Value::AsInt64() const {
    if (m_Kind != Kind::Primitive) {
        return std::nullopt;
    }
    if (const auto* i = std::get_if<std::int64_t>(&m_Scalar)) {
        return *i;
    }
    if (const auto* u = std::get_if<std::uint64_t>(&m_Scalar)) {
        // Values above the int64 maximum give nullopt rather than wrapping: a UInt64 of 2^63 is
        // refused, 2^63 - 1 is returned.
        if (*u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(*u);
        }
    }
    return std::nullopt;
}

// Integers are not widened: Int32 3 gives nullopt here and has to be read with AsInt64.
std::optional<double> Value::AsDouble() const {
    if (m_Kind != Kind::Primitive) {
        return std::nullopt;
    }
    if (const auto* d = std::get_if<double>(&m_Scalar)) {
        return *d;
    }
    return std::nullopt;
}

std::optional<bool> Value::AsBool() const {
    if (m_Kind != Kind::Primitive || m_Primitive != PrimitiveType::Boolean) {
        return std::nullopt;
    }
    // Booleans are held as int64 0 or 1; std::get throws if a Boolean was built through Unsigned
    // or Real.
    return std::get<std::int64_t>(m_Scalar) != 0;
}

// The pointer is borrowed from the node; use it only while some owner of the node lives.
const std::string* Value::AsString() const {
    return m_Kind == Kind::String ? static_cast<const std::string*>(m_Node.get()) : nullptr;
}

const ClassObject* Value::AsObject() const {
    return m_Kind == Kind::Class ? static_cast<const ClassObject*>(m_Node.get()) : nullptr;
}

const ArrayObject* Value::AsArray() const {
    return m_Kind == Kind::Array ? static_cast<const ArrayObject*>(m_Node.get()) : nullptr;
}

// Unlike AsObject, this shares ownership, so the result may outlive the Value.
std::shared_ptr<const ClassObject> Value::ObjectPtr() const {
    return m_Kind == Kind::Class ? std::static_pointer_cast<const ClassObject>(m_Node) : nullptr;
}

std::shared_ptr<const ArrayObject> Value::ArrayPtr() const {
    return m_Kind == Kind::Array ? std::static_pointer_cast<const ArrayObject>(m_Node) : nullptr;
}

// Linear search in member order; with duplicate names the first wins. The pointer goes into the
// members vector and is invalidated when that vector reallocates.
const Member* ClassObject::Find(std::string_view name) const {
    for (const Member& m : members) {
        if (m.name == name) {
            return &m;
        }
    }
    return nullptr;
}

} // namespace Engine::Nrbf
