// Lookup of named children by path, with the error messages callers rely on
// when something is missing. Every lookup answers null on failure.
#pragma once

#include <string>

#include "framework/foundation/core/Log.h"
#include "platform/engine/Engine.h"

namespace Ostrel {

class UIFinder {
public:
    // Null for a null parent (silently) or a missing path
    // ("Error Not Find Obj:" + name).
    static Engine::Transform* FindTransform(Engine::Transform* parent, const std::string& name) {
        if (!parent) return nullptr;
        Engine::Transform* t = parent->Find(name);
        if (!t) Log::e("Error Not Find Obj:" + name);
        return t;
    }
    static Engine::Transform* FindTransform(Engine::SceneObject* parent, const std::string& name) {
        return FindTransform(parent ? parent->transform() : nullptr, name);
    }

    // T on the object at `name`; a found object without T gives null silently.
    template <class T>
    static T* Find(Engine::Transform* parent, const std::string& name) {
        if (!parent) return nullptr;
        Engine::Transform* t = parent->Find(name);
        if (!t) {
            Log::e("Error Not Find Compoment:" + name);
            return nullptr;
        }
        return t->sceneObject()->GetComponent<T>();
    }
    template <class T>
    static T* Find(Engine::SceneObject* parent, const std::string& name) {
        return Find<T>(parent ? parent->transform() : nullptr, name);
    }

    // T of `nodeName` under the child `childName`.
    template <class T>
    static T* FindInChild(Engine::Transform* parent, const std::string& childName, const std::string& nodeName) {
        Engine::Transform* child = FindTransform(parent, childName);
        if (!child) return nullptr;
        Engine::Transform* node = child->Find(nodeName);
        T* found = node ? node->sceneObject()->GetComponent<T>() : nullptr;
        if (!found) Log::e("Error Not Find Compoment:" + nodeName);
        return found;
    }
    template <class T>
    static T* FindInChild(Engine::SceneObject* parent, const std::string& childName, const std::string& nodeName) {
        return FindInChild<T>(parent ? parent->transform() : nullptr, childName, nodeName);
    }

    // The first T in the child's subtree.
    template <class T>
    static T* FindInChildChildren(Engine::Transform* parent, const std::string& childName, bool includeInactive) {
        Engine::Transform* child = FindTransform(parent, childName);
        if (!child) {
            if (parent) Log::e("Error Not Find:" + childName);
            return nullptr;
        }
        T* found = child->sceneObject()->GetComponentInChildren<T>(includeInactive);
        if (!found) Log::e("Error Not Find:" + childName);
        return found;
    }
};

} // namespace Ostrel
