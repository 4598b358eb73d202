/*
 * Keeps one flat list of registered classes, keyed by base type and name, and creates objects from
 * it. Registration fills the list from static initializers; the header's templates turn a base
 * class into a type index, call the raw functions here and cast the result back. Plain classes and
 * components take separate paths, and each path refuses the other kind. The lock covers only
 * access to the list, so constructors and component hooks run without it and may use the registry
 * themselves.
 */
#include "platform/engine/ClassRegistry.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/LogSink.h"

#include <fmt/format.h>

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <mutex>

namespace Engine {

namespace {

struct RegistryState {
    std::mutex mutex; // registrations run at library load, possibly from several loaders
    std::vector<ClassRegistry::Entry> entries;
};

// Created on first use because registrations run during static initialization, when this file's
// own statics may not be ready yet.
RegistryState& R() {
    static RegistryState* state = new RegistryState();
    return *state;
}

// Makes type names readable for log messages and falls back to the raw name on failure. The
// demangler allocates its result with malloc, hence the free, which accepts null.
std::string Demangle(std::type_index t) {
    int status = 0;
    char* s = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && s ? s : t.name();
    std::free(s);
    return out;
}

} // namespace

std::string ClassRegistry::SimpleName(std::string_view qualified) {
    size_t pos = qualified.rfind("::");
    return std::string(pos == std::string_view::npos ? qualified : qualified.substr(pos + 2));
}

bool ClassRegistry::Register(Entry entry) {
    RegistryState& r = R();
    std::lock_guard lock(r.mutex);
    // Only the pair of base and name must be unique, so one component class can appear under both
    // its own base and Component.
    for (const Entry& e : r.entries) {
        if (e.base == entry.base && e.name == entry.name) {
            if (e.type == entry.type) return true; // the same registration twice
            LogSink::Write(LogKind::Error, fmt::format("ClassRegistry: '{}' is already registered for {} (by {}); {} refused",
                                                       entry.name, Demangle(entry.base), Demangle(e.type), Demangle(entry.type)));
            return false;
        }
    }
    r.entries.push_back(std::move(entry));
    return true;
}

const ClassRegistry::Entry* ClassRegistry::Find(std::type_index base, std::string_view name) {
    RegistryState& r = R();
    std::lock_guard lock(r.mutex);
    for (const Entry& e : r.entries) {
        if (e.base == base && e.name == name) return &e;
    }
    return nullptr;
}

void* ClassRegistry::CreateRaw(std::type_index base, std::string_view name) {
    const Entry* e = Find(base, name);
    if (!e) {
        LogSink::Write(LogKind::Error, fmt::format("ClassRegistry: unknown class '{}' for {}", name, Demangle(base)));
        return nullptr;
    }
    if (e->isComponent) {
        LogSink::Write(LogKind::Error, fmt::format("ClassRegistry: '{}' is a component; add it to an object", name));
        return nullptr;
    }
    // The pointer was converted to the base type before becoming void*, so casting it back to that
    // same base is valid even when the base is not at the object's start. The caller takes
    // ownership.
    return e->createPlain();
}

Component* ClassRegistry::AddComponentRaw(SceneObject* go, std::type_index base, std::string_view name) {
    const Entry* e = Find(base, name);
    if (!e) {
        LogSink::Write(LogKind::Error, fmt::format("ClassRegistry: unknown component class '{}' for {}", name, Demangle(base)));
        return nullptr;
    }
    if (!e->isComponent) {
        LogSink::Write(LogKind::Error, fmt::format("ClassRegistry: '{}' is not a component", name));
        return nullptr;
    }
    // Tested after the name, so an unknown class is logged even when there is no object.
    if (!go) return nullptr;
    auto add = e->addComponent; // the entry list may grow while the hooks run
    return add(go);
}

std::vector<std::string> ClassRegistry::NamesFor(std::type_index base) {
    RegistryState& r = R();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    for (const Entry& e : r.entries) {
        if (e.base == base) out.push_back(e.name);
    }
    // Registration order depends on how libraries and static objects are initialized; sorting
    // gives a stable result.
    std::sort(out.begin(), out.end());
    return out;
}

std::string ClassRegistry::NameOf(std::type_index type) {
    RegistryState& r = R();
    std::lock_guard lock(r.mutex);
    for (const Entry& e : r.entries) {
        // A class registered under several names answers with the earliest one.
        if (e.type == type) return e.name;
    }
    return {};
}

Component* SceneObject::AddComponent(std::string_view className) { return ClassRegistry::AddComponent<Component>(this, className); }

} // namespace Engine
