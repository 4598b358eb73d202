// The templates behind Fields.h: which codec a C++ type gets, and the
// per-class field lists. Everything that touches JSON lives in the .cpp.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/serialize/Fields.h"

#include <concepts>
#include <optional>
#include <type_traits>

namespace Engine {
namespace detail {

// Codecs work on void pointers, so the kind picked in CodecOf must match the member's real type.
enum class LeafKind { Bool, Float, Double, String, Vector2, Vector3, Vector4, Quaternion, Color, Rect };
std::shared_ptr<const FieldCodec> LeafCodec(LeafKind kind);
// Described by width and sign, not by C++ type: uint16_t asks for (2, false), int64_t for (8,
// true).
std::shared_ptr<const FieldCodec> IntegerCodec(size_t bytes, bool isSigned);
std::shared_ptr<const FieldCodec> EnumCodec(size_t bytes, bool isSigned,
                                            std::vector<std::pair<int64_t, std::string>> names);
std::shared_ptr<const FieldCodec> AssetRefCodec(); // works on AssetRefStorage

// A package-relative path ("UI/Icons#star", "Scenes/Main.json") without "."
// or ".." segments, empty segments, a leading '/', a drive letter,
// backslashes or NUL. On refusal the reason goes to *why.
bool IsConfinedPackagePath(std::string_view path, std::string* why = nullptr);

// JSON helpers for the list codec.
std::optional<size_t> ArraySize(const nlohmann::json& in, FieldReader& r);
const nlohmann::json& ArrayAt(const nlohmann::json& in, size_t index);
void MakeArray(nlohmann::json& out);
// The returned element is filled in place. ListCodec finishes with it before the next Append,
// which may move the array's elements.
nlohmann::json& Append(nlohmann::json& array);
void ReadBool(const nlohmann::json& in, bool& out, FieldReader& r);
void WriteBool(bool value, nlohmann::json& out);

// Matches a vector with whatever allocator it uses.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};

template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {
    using Target = T;
};

// True when the function accepts a list of T itself. A class that merely inherits DeclareFields
// has one taking the base's list, which is what HasInheritedFields picks up.
template <class T>
concept HasOwnFields = requires(FieldList<T>& f) { T::DeclareFields(f); };
// Names the class whose DeclareFields a derived class inherits; the answer is
// a type tag, so an abstract base works too.
template <class B>
std::type_identity<B> DeclaringClass(void (*)(FieldList<B>&));
// A class with its own DeclareFields satisfies this too, so FieldsOf has to test HasOwnFields
// first.
template <class T>
concept HasInheritedFields = requires { DeclaringClass(&T::DeclareFields); };
// The E{} argument only selects the overload, which is found in the enum's own namespace.
template <class E>
concept HasEnumNames = requires { EngineEnumNames(E{}); };

// Depends on a template parameter so that the static_assert in CodecOf fires only when that branch
// is instantiated, not when the template is defined.
template <class>
inline constexpr bool kAlwaysFalse = false;

template <class E>
std::shared_ptr<const FieldCodec> MakeEnumCodec(std::span<const EnumNameEntry<E>> names) {
    using U = std::underlying_type_t<E>;
    // The names are copied into strings, so the caller's span need not outlive this call.
    std::vector<std::pair<int64_t, std::string>> table;
    // Goes through the underlying type so the sign is kept: -1 in an int8_t enum stays -1, and 200
    // in a uint8_t enum stays 200. A uint64_t value above the int64_t maximum turns negative with
    // its bits unchanged.
    for (const EnumNameEntry<E>& n : names) table.emplace_back(static_cast<int64_t>(static_cast<U>(n.value)), n.name);
    return EnumCodec(sizeof(E), std::is_signed_v<U>, std::move(table));
}

// Checks by reading into a default-made value of the type.
template <class M>
class TypedCodec : public FieldCodec {
public:
    // Runs the same Read as a real load, so checking and loading cannot drift apart. It needs M to
    // be default constructible, and lists read this way are charged to the reader through Spend as
    // well.
    void Check(const nlohmann::json& in, FieldReader& r) const override {
        M scratch{};
        Read(in, &scratch, r);
    }
};

template <class V>
class ListCodec final : public TypedCodec<V> {
public:
    using Element = typename V::value_type;
    void Read(const nlohmann::json& in, void* value, FieldReader& r) const override {
        std::optional<size_t> n = ArraySize(in, r);
        // The count is charged before any memory is allocated for it. Nested lists pay at each
        // level: three lists of four elements spend 3, then 4 three times, 15 in all.
        if (!n || !r.Spend(*n)) return;
        // Built aside and moved into place only if no element failed, so a failed read leaves the
        // old list as it was.
        V out;
        out.resize(*n);
        for (size_t i = 0; i < *n && !r.failed(); ++i) {
            // Keeps the index on the reader's path while the element is read, so that a message
            // can point at items[2].
            r.PushIndex(i);
            // std::vector<bool> packs its bits and hands out proxies, so there is no bool address
            // to give an element codec. Read, Write and Copy each treat it apart for this reason.
            if constexpr (std::is_same_v<Element, bool>) {
                bool b = false;
                ReadBool(ArrayAt(in, i), b, r);
                out[i] = b;
            } else {
                m_Element->Read(ArrayAt(in, i), &out[i], r);
            }
            r.Pop();
        }
        if (!r.failed()) *static_cast<V*>(value) = std::move(out);
    }
    void Write(const void* value, nlohmann::json& out, FieldWriter& w) const override {
        const V& v = *static_cast<const V*>(value);
        MakeArray(out);
        for (size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<Element, bool>) {
                WriteBool(v[i], Append(out));
            } else {
                m_Element->Write(&v[i], Append(out), w);
            }
        }
    }
    void Copy(const void* from, void* to, FieldCopier& c) const override {
        const V& src = *static_cast<const V*>(from);
        V& dst = *static_cast<V*>(to);
        // Clearing the target would destroy the source here, so each element is copied onto
        // itself, which lets the copier remap the references inside. Bools hold none and are
        // skipped.
        if (&src == &dst) { // remapping in place
            if constexpr (!std::is_same_v<Element, bool>) {
                for (size_t i = 0; i < dst.size(); ++i) m_Element->Copy(&dst[i], &dst[i], c);
            }
            return;
        }
        // Clearing first makes every element start default-made. With resize alone, copying two
        // elements over a list of three would reuse two old elements and whatever they held.
        dst.clear();
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) {
            if constexpr (std::is_same_v<Element, bool>) {
                dst[i] = src[i];
            } else {
                m_Element->Copy(&src[i], &dst[i], c);
            }
        }
    }

private:
    // Null for bool, whose branches never use it.
    std::shared_ptr<const FieldCodec> m_Element = std::is_same_v<Element, bool> ? nullptr : CodecOf<Element>();
};

// Asks for FieldsOf<S> on each call instead of when the codec is made. A class holding a list of
// its own type can thus get this codec while its own field list is still being built, without
// re-entering that static's initialiser.
template <class S>
class StructCodec final : public TypedCodec<S> {
public:
    void Read(const nlohmann::json& in, void* value, FieldReader& r) const override {
        FieldsOf<S>().Read(in, static_cast<S*>(value), r);
    }
    void Write(const void* value, nlohmann::json& out, FieldWriter& w) const override {
        FieldsOf<S>().Write(const_cast<S*>(static_cast<const S*>(value)), out, w);
    }
    void Copy(const void* from, void* to, FieldCopier& c) const override {
        FieldsOf<S>().Copy(const_cast<S*>(static_cast<const S*>(from)), static_cast<S*>(to), c);
    }
};

template <class T>
class HandleCodec final : public TypedCodec<Handle<T>> {
public:
    void Read(const nlohmann::json& in, void* value, FieldReader& r) const override {
        // Lets a reader that knows nothing of T judge a candidate object: whether T is SceneObject
        // itself, its type, and a test for an object being a T.
        static const ReferenceType kType{std::is_same_v<T, SceneObject>, &typeid(T),
                                         [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }};
        Object* o = r.ResolveReference(in, kType);
        // A null result without a failure is a valid null reference and clears the handle. After a
        // failure the handle keeps its old value.
        if (!r.failed()) *static_cast<Handle<T>*>(value) = Handle<T>(o ? dynamic_cast<T*>(o) : nullptr);
    }
    void Write(const void* value, nlohmann::json& out, FieldWriter& w) const override {
        w.WriteReference(static_cast<const Handle<T>*>(value)->Get(), out);
    }
    void Copy(const void* from, void* to, FieldCopier& c) const override {
        T* src = static_cast<const Handle<T>*>(from)->Get();
        // Null sources never reach the copier. A mapped object that is not a T gives a null
        // handle.
        Object* mapped = src ? c.Remap(src) : nullptr;
        *static_cast<Handle<T>*>(to) = Handle<T>(mapped ? dynamic_cast<T*>(mapped) : nullptr);
    }
};

// What the shared asset-reference codec reads and writes: the path.
struct AssetRefStorage {
    std::string path;
};

// Passes only the path through AssetRefStorage, so one codec behind AssetRefCodec serves all asset
// types.
template <class T>
class AssetRefCodecOf final : public TypedCodec<AssetRef<T>> {
public:
    void Read(const nlohmann::json& in, void* value, FieldReader& r) const override {
        AssetRefStorage s;
        m_Inner->Read(in, &s, r);
        if (!r.failed()) static_cast<AssetRef<T>*>(value)->path(std::move(s.path));
    }
    void Write(const void* value, nlohmann::json& out, FieldWriter& w) const override {
        AssetRefStorage s{static_cast<const AssetRef<T>*>(value)->path()};
        m_Inner->Write(&s, out, w);
    }
    // Takes the reference over as it is and ignores the copier: it names an asset by path, not an
    // object of the copied tree.
    void Copy(const void* from, void* to, FieldCopier&) const override {
        *static_cast<AssetRef<T>*>(to) = *static_cast<const AssetRef<T>*>(from);
    }

private:
    std::shared_ptr<const FieldCodec> m_Inner = AssetRefCodec();
};

template <class T>
bool RegisterFieldsOf() {
    FieldsRegistration e;
    e.type = typeid(T);
    // Stores the function's address without calling it, so registering does not build the field
    // list.
    e.fields = &FieldsOf<T>;
    if constexpr (std::is_base_of_v<Component, T>) {
        // Yields null for a component of another class. The cast must come before the conversion
        // to void*, because a T may start at a different address than its Component part.
        e.fromComponent = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
    } else if constexpr (std::is_base_of_v<Record, T>) {
        e.fromRecord = [](Record* r) -> void* { return dynamic_cast<T*>(r); };
    }
    // Other plain classes are found by type only (FieldsOfType).
    return RegisterFields(e);
}

} // namespace detail

// The order of the tests matters: bool is also an integral type and would otherwise get the
// integer codec. Enum, list, handle, asset and struct codecs are function statics, built once per
// type and shared by its fields.
template <class M>
std::shared_ptr<const FieldCodec> CodecOf() {
    using namespace detail;
    if constexpr (std::is_same_v<M, bool>) {
        return LeafCodec(LeafKind::Bool);
    } else if constexpr (std::is_integral_v<M>) {
        return IntegerCodec(sizeof(M), std::is_signed_v<M>);
    } else if constexpr (std::is_same_v<M, float>) {
        return LeafCodec(LeafKind::Float);
    } else if constexpr (std::is_same_v<M, double>) {
        return LeafCodec(LeafKind::Double);
    } else if constexpr (std::is_same_v<M, std::string>) {
        return LeafCodec(LeafKind::String);
    } else if constexpr (std::is_same_v<M, Vector2>) {
        return LeafCodec(LeafKind::Vector2);
    } else if constexpr (std::is_same_v<M, Vector3>) {
        return LeafCodec(LeafKind::Vector3);
    } else if constexpr (std::is_same_v<M, Vector4>) {
        return LeafCodec(LeafKind::Vector4);
    } else if constexpr (std::is_same_v<M, Quaternion>) {
        return LeafCodec(LeafKind::Quaternion);
    } else if constexpr (std::is_same_v<M, Color>) {
        return LeafCodec(LeafKind::Color);
    } else if constexpr (std::is_same_v<M, Rect>) {
        return LeafCodec(LeafKind::Rect);
    } else if constexpr (std::is_enum_v<M>) {
        static_assert(HasEnumNames<M>, "an enum field needs ENGINE_ENUM_NAMES next to the enum, or a name table in Add");
        static const std::shared_ptr<const FieldCodec> codec = MakeEnumCodec<M>(EngineEnumNames(M{}));
        return codec;
    } else if constexpr (IsVector<M>::value) {
        static const std::shared_ptr<const FieldCodec> codec = std::make_shared<ListCodec<M>>();
        return codec;
    } else if constexpr (IsHandle<M>::value) {
        static const std::shared_ptr<const FieldCodec> codec = std::make_shared<HandleCodec<typename IsHandle<M>::Target>>();
        return codec;
    } else if constexpr (IsAssetRef<M>::value) {
        static const std::shared_ptr<const FieldCodec> codec =
            std::make_shared<AssetRefCodecOf<typename IsAssetRef<M>::Target>>();
        return codec;
    } else if constexpr (HasOwnFields<M> || HasInheritedFields<M>) {
        static const std::shared_ptr<const FieldCodec> codec = std::make_shared<StructCodec<M>>();
        return codec;
    } else {
        static_assert(kAlwaysFalse<M>, "this member type cannot be a declared field");
        return nullptr;
    }
}

template <class T>
const ClassFields& FieldsOf() {
    // Built on the first call for T and shared from then on. A class with no DeclareFields at all
    // gets an empty list.
    static const ClassFields fields = [] {
        ClassFields out;
        FieldList<T> list(out);
        // A class's own DeclareFields hides its base's, so base fields appear only if that
        // function brings them in.
        if constexpr (detail::HasOwnFields<T>) {
            T::DeclareFields(list);
        } else if constexpr (detail::HasInheritedFields<T>) {
            // DeclaringClass is used only inside decltype and never called; its return type names
            // the base.
            list.template Inherit<typename decltype(detail::DeclaringClass(&T::DeclareFields))::type>();
        }
        return out;
    }();
    return fields;
}

// For an enum whose names are given per field. C may be a base of T that declares the member, and
// each call makes a codec of its own.
template <class T>
template <class E, class C>
FieldList<T>& FieldList<T>::Add(std::string_view name, E C::*member, std::span<const EnumNameEntry<E>> names) {
    static_assert(std::is_enum_v<E>, "a name table is for enum members");
    AddWith(name, member, detail::MakeEnumCodec<E>(names));
    return *this;
}

} // namespace Engine
