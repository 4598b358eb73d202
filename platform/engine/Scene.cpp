// Scene: the value handle of a loaded scene.
#include "platform/engine/Scene.h"

#include "platform/engine/detail/WorldState.h"

namespace Engine {

using I = World::Internal;

bool Scene::IsValid() const { return I::FindScene(m_Handle) != nullptr; }
std::string Scene::name() const { SceneData* s = I::FindScene(m_Handle); return s ? s->name : std::string(); }
std::string Scene::path() const { SceneData* s = I::FindScene(m_Handle); return s ? s->path : std::string(); }
// -1 is also CreateScene's default index, so it does not prove the handle stale.
int Scene::buildIndex() const { SceneData* s = I::FindScene(m_Handle); return s ? s->buildIndex : -1; }
// An empty scene answers 0 as well; IsValid tells the two apart.
int Scene::rootCount() const { SceneData* s = I::FindScene(m_Handle); return s ? static_cast<int>(s->roots.size()) : 0; }
// Returns a copy, so changes to the scene's roots do not disturb a caller's loop, but its raw
// pointers can outlive their objects.
std::vector<SceneObject*> Scene::GetRootObjects() const {
    SceneData* s = I::FindScene(m_Handle);
    return s ? s->roots : std::vector<SceneObject*>{};
}

} // namespace Engine
