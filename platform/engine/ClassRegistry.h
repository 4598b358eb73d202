// ClassRegistry: create a component or a plain object from its class name.
//
// Each class registers next to its definition, for the base type that data
// may name it under:
//
//     class MyCommand : public GuideCommand { ... };
//     ENGINE_REGISTER_CLASS(MyCommand, GuideCommand);            // name "MyCommand"
//     ENGINE_REGISTER_CLASS_AS(MyPanel, Component, "HomePanel"); // explicit name
//     ENGINE_REGISTER_COMPONENT(Spinner);                        // = (Spinner, Component)
//
// The default name is the class name without its namespace. The macro
// defines a static object, so the registration runs when the shared library
// loads. A class whose base derives from Component is a component class: it
// is made with AddComponent (on an object), never standalone, and it is also
// registered under Component itself so scene data can add it by name.
//
// Lookups only see classes registered for the asked base type: an unknown
// name, or one registered for another base, is logged and refused.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace Engine {

class SceneObject;

class ClassRegistry {
public:
    // A plain object of class `name` registered for Base; nullptr (logged) when unknown.
    template <class Base>
    static std::unique_ptr<Base> Create(std::string_view name) {
        void* p = CreateRaw(typeid(Base), name);
        return std::unique_ptr<Base>(static_cast<Base*>(p));
    }

    // Adds the component class `name` registered for Base (Component by default).
    template <class Base = Component>
    static Base* AddComponent(SceneObject* go, std::string_view name) {
        return dynamic_cast<Base*>(AddComponentRaw(go, typeid(Base), name));
    }

    template <class Base>
    static bool IsRegistered(std::string_view name) { return Find(typeid(Base), name) != nullptr; }

    // Names registered for a base, sorted.
    template <class Base>
    static std::vector<std::string> Names() { return NamesFor(typeid(Base)); }

    // The registered name of a class (any base), or "" when it is not registered.
    static std::string NameOf(std::type_index type);
    template <class T>
    static std::string NameOf() { return NameOf(typeid(T)); }

    // ---- registration (used by the macros) ---------------------------------
    struct Entry {
        std::string name;
        std::type_index base = typeid(void);
        std::type_index type = typeid(void);
        bool isComponent = false;
        std::function<void*()> createPlain;                  // plain classes
        std::function<Component*(SceneObject*)> addComponent; // component classes
    };
    // False (logged) when the name is already taken for that base.
    static bool Register(Entry entry);
    // The name without namespaces: "A::B::C" -> "C".
    static std::string SimpleName(std::string_view qualified);

private:
    static const Entry* Find(std::type_index base, std::string_view name);
    static void* CreateRaw(std::type_index base, std::string_view name);
    static Component* AddComponentRaw(SceneObject* go, std::type_index base, std::string_view name);
    static std::vector<std::string> NamesFor(std::type_index base);
};

namespace detail {


template <class T, class Base>
bool RegisterClass(std::string name) {
    static_assert(std::is_base_of_v<Base, T>, "a class registers for one of its bases");
    ClassRegistry::Entry e;
    e.name = std::move(name);
    e.type = typeid(T);
    if constexpr (std::is_base_of_v<Component, T>) {
        e.isComponent = true;
        e.addComponent = [](SceneObject* go) -> Component* {
            return AttachComponent(go, std::unique_ptr<Component>(new T()), &CloneComponent<T>);
        };
        bool ok = true;
        if constexpr (!std::is_same_v<Base, Component>) {
            ClassRegistry::Entry asComponent = e;
            asComponent.base = typeid(Component);
            ok = ClassRegistry::Register(std::move(asComponent));
        }
        e.base = typeid(Base);
        return ClassRegistry::Register(std::move(e)) && ok;
    } else {
        e.base = typeid(Base);
        e.createPlain = []() -> void* { return static_cast<Base*>(new T()); };
        return ClassRegistry::Register(std::move(e));
    }
}

} // namespace detail

} // namespace Engine

#define ENGINE_REGISTRY_CONCAT2(a, b) a##b
#define ENGINE_REGISTRY_CONCAT(a, b) ENGINE_REGISTRY_CONCAT2(a, b)

#define ENGINE_REGISTER_CLASS_AS(Type, Base, Name)                                                  \
    namespace {                                                                                     \
    [[maybe_unused]] const bool ENGINE_REGISTRY_CONCAT(s_ClassRegistration_, __LINE__) =            \
        ::Engine::detail::RegisterClass<Type, Base>(Name);                                          \
    }

#define ENGINE_REGISTER_CLASS(Type, Base) ENGINE_REGISTER_CLASS_AS(Type, Base, ::Engine::ClassRegistry::SimpleName(#Type))

#define ENGINE_REGISTER_COMPONENT(Type) ENGINE_REGISTER_CLASS(Type, ::Engine::Component)
