// Field declarations: the one list of a class's saved fields, used to read
// scene, template and record files, to write them back, and to clone.
//
//     class Spinner : public Engine::Component {
//     public:
//         static void DeclareFields(Engine::FieldList<Spinner>& f) {
//             f.Inherit<SpinnerBase>();                 // the base's fields first (if it declares any)
//             f.Add("speed", &Spinner::m_Speed)
//              .Add("mode", &Spinner::m_Mode)           // enum: names from ENGINE_ENUM_NAMES
//              .Add("target", &Spinner::m_Target)       // Handle<Transform>: a reference in the same file
//              .Add("icon", &Spinner::m_Icon);          // AssetRef<Sprite>: an asset by resource path
//         }
//     private:
//         float m_Speed = 90;
//         ...
//     };
//     // in the .cpp, at namespace scope:
//     ENGINE_REGISTER_COMPONENT(Spinner)
//     ENGINE_REGISTER_FIELDS(Spinner)
//
// Field types (by C++ type): bool; every integer type; float; double;
// std::string; enums (a name table, see ENGINE_ENUM_NAMES); Vector2/3/4,
// Quaternion, Color, Rect; std::vector of any field type; plain structs that
// declare fields themselves (written as nested objects); Handle<SceneObject>,
// Handle<Transform> and Handle<AnyComponent> (references to objects and
// components of the same file or tree); AssetRef<T> (an asset by path).
// A class that declares no DeclareFields of its own has the fields of the
// nearest base that does. ENGINE_REGISTER_FIELDS lets the engine find the
// fields from an object's dynamic class (components and Engine::Record
// classes); nested structs need no registration.
//
// The file forms are in platform/engine/serialize/README.md.
#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Engine {

class Asset; // platform/assets/Asset.h
class Component;

// The base of settings and data records: plain classes read from JSON files
// (see Record.h). Register with ENGINE_REGISTER_CLASS(AppConfig, Engine::Record)
// and ENGINE_REGISTER_FIELDS(AppConfig).
class Record {
public:
    virtual ~Record() = default;
};

// ---- enum name tables --------------------------------------------------------

template <class E>
struct EnumNameEntry {
    E value;
    const char* name;
};

// Next to an enum, in its namespace (found by argument-dependent lookup):
//     enum class Mode { Idle, Spin };
//     ENGINE_ENUM_NAMES(Mode, {Mode::Idle, "Idle"}, {Mode::Spin, "Spin"})
#define ENGINE_ENUM_NAMES(E, ...)                                                                   \
    [[maybe_unused]] inline std::span<const ::Engine::EnumNameEntry<E>> EngineEnumNames(E) {             \
        static constexpr ::Engine::EnumNameEntry<E> kNames[] = {__VA_ARGS__};                            \
        return kNames;                                                                              \
    }

// ---- asset references --------------------------------------------------------

namespace detail {
// Loads the asset at a resource path as (or as a subclass of) `type`; null
// when there is none. platform/assets installs the resolver.
using AssetResolver = std::function<std::shared_ptr<Asset>(const std::string& path, std::type_index type)>;
void SetAssetResolver(AssetResolver resolver);
std::shared_ptr<Asset> ResolveAsset(const std::string& path, std::type_index type);
} // namespace detail

// An asset named by its resource path ("UI/Icons#star"), loaded on first Get().
template <class T = Asset>
class AssetRef {
public:
    AssetRef() = default;
    explicit AssetRef(std::string path) : m_Path(std::move(path)) {}

    const std::string& path() const { return m_Path; }
    void path(std::string value) { m_Path = std::move(value); m_Asset.reset(); }
    bool empty() const { return m_Path.empty(); }

    // The asset, loaded on first use (again on later calls while it is missing).
    std::shared_ptr<T> Get() const {
        if (!m_Asset && !m_Path.empty()) m_Asset = detail::ResolveAsset(m_Path, typeid(T));
        return std::dynamic_pointer_cast<T>(m_Asset);
    }

    bool operator==(const AssetRef& o) const { return m_Path == o.m_Path; }

private:
    std::string m_Path;
    mutable std::shared_ptr<Asset> m_Asset;
};

// ---- codecs: how one C++ type is read, written and copied ----------------------

// What a reference field may point at.
struct ReferenceType {
    bool sceneObject = false;                 // Handle<SceneObject>
    const std::type_info* type = nullptr;    // the handle's target class
    bool (*accepts)(const Object*) = nullptr;
};

// The context a codec reads in: error reporting with the field path, and the
// resolution of references of the file being read.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    // Records an error at the current field (the first one wins).
    virtual void Fail(std::string message) = 0;
    virtual bool failed() const = 0;
    virtual void PushField(std::string_view name) = 0;
    virtual void PushIndex(size_t index) = 0;
    virtual void Pop() = 0;
    // The object a reference value names; nullptr for null (and while only
    // checking a file). Fails the read when the value is not a valid reference.
    virtual Object* ResolveReference(const nlohmann::json& value, const ReferenceType& type) = 0;
    // Counts values against the reader's limit; false (and failed) beyond it.
    virtual bool Spend(size_t values) = 0;
};

class FieldWriter {
public:
    virtual ~FieldWriter() = default;
    virtual void WriteReference(const Object* target, nlohmann::json& out) = 0;
};

class FieldCopier {
public:
    virtual ~FieldCopier() = default;
    // Where a reference of the source points in the copy: the matching clone
    // for targets inside the cloned tree, the target itself otherwise.
    virtual Object* Remap(Object* source) = 0;
};

class FieldCodec {
public:
    virtual ~FieldCodec() = default;
    virtual void Read(const nlohmann::json& in, void* value, FieldReader& r) const = 0;
    // Reads into a scratch value: checks a file before anything is built.
    virtual void Check(const nlohmann::json& in, FieldReader& r) const = 0;
    virtual void Write(const void* value, nlohmann::json& out, FieldWriter& w) const = 0;
    virtual void Copy(const void* from, void* to, FieldCopier& c) const = 0;
};

// One declared field: its name, its codec and where it is in an object of
// the declaring class (`self` points at that class).
struct FieldInfo {
    std::string name;
    std::shared_ptr<const FieldCodec> codec;
    std::function<void*(void* self)> address;
};

// The fields of one class, its bases' first.
class ClassFields {
public:
    const std::vector<FieldInfo>& fields() const { return m_Fields; }
    const FieldInfo* Find(std::string_view name) const;
    // Classes whose fields were inherited (Inherit<Base>()), nearest first.
    const std::vector<std::type_index>& bases() const { return m_Bases; }

    // Reads the members given in `in` (a JSON object) into `self`; unknown
    // names fail the read. Writes every field. Copies every field.
    void Read(const nlohmann::json& in, void* self, FieldReader& r) const;
    void Check(const nlohmann::json& in, FieldReader& r) const;
    void Write(const void* self, nlohmann::json& out, FieldWriter& w) const;
    void Copy(const void* from, void* to, FieldCopier& c) const;

    // Used by FieldList.
    bool AddField(FieldInfo info);
    void AddBase(std::type_index base) { m_Bases.push_back(base); }

private:
    std::vector<FieldInfo> m_Fields;
    std::vector<std::type_index> m_Bases;
};

template <class T>
const ClassFields& FieldsOf();

template <class M>
std::shared_ptr<const FieldCodec> CodecOf();

// ---- the declaration list ------------------------------------------------------

template <class T>
class FieldList {
public:
    explicit FieldList(ClassFields& out) : m_Out(out) {}

    // A member of T (or of a base of T). A name declared twice is logged and
    // the second declaration ignored.
    template <class M, class C>
    FieldList& Add(std::string_view name, M C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "a field is a member of the class or a base");
        AddWith(name, member, CodecOf<M>());
        return *this;
    }

    // An enum member with an explicit name table (instead of ENGINE_ENUM_NAMES).
    template <class E, class C>
    FieldList& Add(std::string_view name, E C::*member, std::span<const EnumNameEntry<E>> names);

    // The fields `Base` declares come first.
    template <class Base>
    FieldList& Inherit() {
        static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>, "Inherit names a base class");
        const ClassFields& base = FieldsOf<Base>();
        m_Out.AddBase(typeid(Base));
        for (std::type_index b : base.bases()) m_Out.AddBase(b);
        for (const FieldInfo& f : base.fields()) {
            auto inner = f.address;
            m_Out.AddField({f.name, f.codec, [inner](void* self) -> void* {
                                return inner(static_cast<Base*>(static_cast<T*>(self)));
                            }});
        }
        return *this;
    }

private:
    template <class M, class C>
    void AddWith(std::string_view name, M C::*member, std::shared_ptr<const FieldCodec> codec) {
        m_Out.AddField({std::string(name), std::move(codec),
                        [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); }});
    }
    ClassFields& m_Out;
};

// ---- registration by dynamic class ---------------------------------------------

namespace detail {
struct FieldsRegistration {
    std::type_index type = typeid(void);
    const ClassFields& (*fields)() = nullptr;
    void* (*fromComponent)(Component*) = nullptr; // component classes
    void* (*fromRecord)(Record*) = nullptr;       // record classes
};
bool RegisterFields(FieldsRegistration entry);
} // namespace detail

// The fields of a component's or record's dynamic class and the pointer the
// field addresses expect; {nullptr, nullptr} for a class without registered
// fields.
std::pair<const ClassFields*, void*> FieldsOfObject(Component* c);
std::pair<const ClassFields*, void*> FieldsOfObject(Record* r);
// By dynamic class; nullptr when it registered no fields.
const ClassFields* FieldsOfType(std::type_index type);
// By the name a component class is registered under (ClassRegistry.h);
// nullptr when it registered no fields.
const ClassFields* FieldsOfComponentClass(std::string_view className);

// For Component::RemapReferences of a class with declared fields: points
// every declared handle (in lists and nested structs too) that refers into
// the cloned tree at the clone.
//     void RemapReferences(const Engine::CloneMap& map) override { Engine::RemapDeclaredReferences(*this, map); }
class CloneMap;
void RemapDeclaredReferences(Component& clone, const CloneMap& map);

#define ENGINE_FIELDS_CONCAT2(a, b) a##b
#define ENGINE_FIELDS_CONCAT(a, b) ENGINE_FIELDS_CONCAT2(a, b)

// At namespace scope in the class's .cpp (DeclareFields must be public).
// Components need it to be read from files; Record classes to be found from
// a Record*; any other class may register to be found by FieldsOfType.
#define ENGINE_REGISTER_FIELDS(Type)                                                                \
    namespace {                                                                                     \
    [[maybe_unused]] const bool ENGINE_FIELDS_CONCAT(s_FieldsRegistration_, __LINE__) =             \
        ::Engine::detail::RegisterFieldsOf<Type>();                                                 \
    }

} // namespace Engine

#include "platform/engine/serialize/detail/FieldCodecs.h"
