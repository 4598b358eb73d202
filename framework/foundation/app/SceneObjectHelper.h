// Finds, or builds, a scene object by a '/'-separated path of names.
//
//   SceneObject* timerHost = SceneObjectHelper::FindSceneObject(nullptr, "[Tools]/Timer", true, true);
//
// Each segment is looked up in turn: the first one (with no root) among all
// objects active in the loaded scenes, by name; every later one among the
// direct children of the object found so far (inactive children included).
// With `build`, a missing segment is created (as a child of the previous
// one); with `dontDestroy`, a created first segment is kept across scene
// loads, and its children go with it. Nothing is kept that was found rather
// than created.
//
// "[Tools]/Timer" therefore yields a top-level "[Tools]" (created once, kept
// across loads) with a child "Timer"; later paths reuse "[Tools]".
//
// Main thread only, like every engine call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/SceneObject.h"

namespace Ostrel {

class SceneObjectHelper {
public:
    // The object at `path` below `root` (from the top when `root` is null);
    // null for an empty path, or when a segment is missing and `build` is
    // false. Empty pieces ("a//b") count as segments named "".
    static Engine::SceneObject* FindSceneObject(Engine::SceneObject* root, std::string_view path, bool build,
                                               bool dontDestroy);

    // The same walk over an already split path, from segment `index` on with
    // `root` as the object reached so far. Null for an index outside the
    // segments.
    static Engine::SceneObject* FindSceneObject(Engine::SceneObject* root, const std::vector<std::string>& subPath,
                                               int index, bool build, bool dontDestroy);

    // "a/b//c" -> {"a", "b", "", "c"}.
    static std::vector<std::string> SplitPath(std::string_view path);
};

} // namespace Ostrel
