/*
 * Walks a path of names one segment at a time, with the object found so far as the parent for the
 * next lookup. Text paths are split first and then share the walk over segments. Objects built
 * along the way stay in the scene.
 */
#include "framework/foundation/app/SceneObjectHelper.h"

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace Ostrel {

namespace {

// When several active objects share the name, the first in the engine's search order wins.
Engine::SceneObject* FindActiveByName(std::string_view name) {
    for (Engine::SceneObject* go : Engine::detail::ObjectsInSearchOrder(false)) {
        if (go->name() == name) return go;
    }
    return nullptr;
}

} // namespace

// Every slash ends a piece, so "/a" gives {"", "a"} and "a/" gives {"a", ""}. The result is never
// empty: an empty path gives one empty piece.
std::vector<std::string> SceneObjectHelper::SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    size_t begin = 0;
    while (true) {
        size_t slash = path.find('/', begin);
        if (slash == std::string_view::npos) {
            parts.emplace_back(path.substr(begin));
            return parts;
        }
        parts.emplace_back(path.substr(begin, slash - begin));
        begin = slash + 1;
    }
}

Engine::SceneObject* SceneObjectHelper::FindSceneObject(Engine::SceneObject* root, std::string_view path, bool build,
                                                       bool dontDestroy) {
    // Needed before splitting, because the single empty piece would otherwise be looked up, or
    // built, as an object named "".
    if (path.empty()) return nullptr;
    return FindSceneObject(root, SplitPath(path), 0, build, dontDestroy);
}

Engine::SceneObject* SceneObjectHelper::FindSceneObject(Engine::SceneObject* root,
                                                       const std::vector<std::string>& subPath, int index,
                                                       bool build, bool dontDestroy) {
    // Iterative form of the segment-by-segment walk.
    for (;;) {
        // The sign test comes first, since a negative index cast to size_t would become a huge
        // value.
        if (index < 0 || static_cast<size_t>(index) >= subPath.size()) return nullptr;
        const std::string& segment = subPath[static_cast<size_t>(index)];

        Engine::SceneObject* found = nullptr;
        if (root == nullptr) {
            found = FindActiveByName(segment);
        } else if (Engine::Transform* child = root->transform()->FindChildByName(segment)) {
            found = child->sceneObject();
        }

        if (found == nullptr && build) {
            found = Engine::SceneObject::Create(segment, root ? root->transform() : nullptr);
            // Only a created top-level object is kept; a child goes with its
            // parent anyway.
            if (index == 0 && dontDestroy && root == nullptr) Engine::Object::KeepAcrossSceneLoads(found);
        }
        if (found == nullptr) return nullptr;
        if (static_cast<size_t>(index) + 1 == subPath.size()) return found;
        // For "[Tools]/Timer", index 0 makes "[Tools]" the root, then index 1 searches its
        // children and returns "Timer".
        root = found;
        ++index;
    }
}

} // namespace Ostrel
