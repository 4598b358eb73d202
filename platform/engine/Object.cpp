// Object: the base of every engine object; names, destroy, keeping across
// scene loads. (Instantiate is in Instantiate.cpp.)
#include "platform/engine/Object.h"

#include "platform/engine/detail/WorldState.h"

namespace Engine {

using I = World::Internal;

Object::Object() = default;
Object::~Object() = default;

// NameStorage is virtual, so these accessors follow a subclass that keeps its name elsewhere.
const std::string& Object::name() const { return NameStorage(); }
void Object::name(std::string value) { NameStorage() = std::move(value); }

void Object::Destroy(Object* obj, float delaySeconds) { I::QueueDestroy(obj, delaySeconds); }

void Object::DestroyImmediate(Object* obj) {
    if (!I::IsAlive(obj)) return;
    I::DestroyNow(obj);
    I::FreeGraveyardIfSafe();
}

void Object::KeepAcrossSceneLoads(Object* obj) {
    if (!I::IsAlive(obj)) return;
    SceneObject* go = dynamic_cast<SceneObject*>(obj);
    if (!go) {
        // A component stands for the object it is attached to.
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->sceneObject();
    }
    if (!go) return;
    // Only roots are listed in a scene, so the top of the tree is moved: passing a grandchild
    // takes its parents and siblings along too.
    SceneObject* root = go->transform()->root()->sceneObject();
    I::MoveRootToScene(root, I::KeptScene());
}

} // namespace Engine
