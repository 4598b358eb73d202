// Actors: scene components that own a list of logical components (ICom) and
// drive their life cycle from their own engine hooks.
//
//   class GameMgr : public AbstractModuleMgr { void OnActorStart() override { AddMonoCom<StartProcessModule>(); } };
//   auto* chat = actor->AddCom<ChatCom>();          // plain component, owned by the actor
//   auto* proc = actor->AddMonoCom<StartProcess>(); // engine component on the actor's object
//   actor->GetCom<ChatCom>();  actor->RemoveCom(chat);
//
// Life cycle:
// - Awake (engine): every AbstractMonoCom already on the object is added,
//   then OnActorAwake, then every component is awoken, last added first.
// - Start (engine): OnActorStart, then every component is started, last
//   added first.
// - A component added later catches up at once in AddCom: awoken when the
//   actor has awoken, then started when it has started. A component added
//   while those loops run (by another component's hooks) is awoken and
//   started by the same loop before the actor counts as awoken or started;
//   each component is awoken once and started once.
// - Update / LateUpdate (engine): the plain components, kept sorted by
//   comOrder ascending (equal orders in order of addition), are walked from
//   the end: higher orders first, and among equals the latest added first.
//   dt is the engine's scaled frame time. Engine components (AbstractMonoCom)
//   get their frame calls from the engine instead.
// - OnDestroy (engine): every component is destroyed, last added first, the
//   lists are emptied, then OnActorDestroy.
// Walks go over the list as it was when the walk began: a component added
// during a walk is not called by it (except the catch-up above), and one
// removed before the walk reaches it is skipped.
//
// Ownership: the actor owns its plain components; a removed one is destroyed
// (DestroyCom) at once and deleted at the actor's next frame hook, so a
// component may remove itself from inside its own hooks and listeners.
// Engine components belong to the engine.
//
// Subclasses use the OnActor* hooks; one that overrides an engine hook
// (Awake, Start, Update, LateUpdate, OnDestroy) calls the base's.
//
// Hooks are not guarded here: an exception reaches the engine, which logs it
// and ends that hook's loop for the frame. Main thread only.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/foundation/runtime/AbstractCom.h"
#include "framework/foundation/runtime/AbstractMonoCom.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/runtime/ICom.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

namespace Ostrel {

class AbstractActor : public Engine::Component {
public:
    AbstractActor(const AbstractActor&) = delete;
    AbstractActor& operator=(const AbstractActor&) = delete;
    ~AbstractActor() override;

    // A plain component; the actor takes it. Refused (warning "Already Add
    // Component:" + the actor's name) when one of exactly the same class is
    // present; a refused component is kept unattached until the actor goes,
    // so a pointer to it stays valid. Returns whether it was added.
    bool AddCom(std::unique_ptr<ICom> com);
    // An engine component (normally on the actor's own object).
    bool AddCom(AbstractMonoCom* com);

    template <typename T>
        requires std::derived_from<T, ICom> && (!std::derived_from<T, Engine::Component>) && std::default_initializable<T>
    T* AddCom() {
        auto owned = std::make_unique<T>();
        T* com = owned.get();
        AddCom(std::unique_ptr<ICom>(std::move(owned)));
        return com;
    }

    // Attaches a new T to the actor's own object and adds it.
    template <typename T>
        requires std::derived_from<T, AbstractMonoCom>
    T* AddMonoCom() {
        T* com = sceneObject()->AddComponent<T>();
        AddCom(static_cast<AbstractMonoCom*>(com));
        return com;
    }

    // The most recently added component that is a T (subclasses count).
    template <typename T>
    T* GetCom() const {
        for (auto it = m_ComponentList.rbegin(); it != m_ComponentList.rend(); ++it) {
            if (T* t = dynamic_cast<T*>(*it)) return t;
        }
        return nullptr;
    }
    // The most recently added component whose class is exactly `type`.
    ICom* GetCom(const std::type_info& type) const;

    void RemoveCom(ICom* com);
    template <typename T>
    void RemoveCom() {
        if (T* t = GetCom<T>()) RemoveCom(static_cast<ICom*>(t));
    }

    // Calls `process` on every component, the most recently added first.
    void ProcessAllCom(const std::function<void(ICom*)>& process);

    // The actor's own event system (from the event-system pool on first use;
    // back to the pool when the actor goes).
    EventSystem& eventSystem();

    void AwakeCom(ICom* com) { com->AwakeCom(this); }
    void StartCom(ICom* com) { com->OnComStart(); }
    void DestroyCom(ICom* com) { com->DestroyCom(); }

    static int ComWrapComparison(const ICom* a, const ICom* b) { return a->comOrder() - b->comOrder(); }

    bool hasAwake() const { return m_HasAwake; }
    bool hasStart() const { return m_HasStart; }
    // The components in order of addition, with their simple class names.
    const std::vector<ICom*>& components() const { return m_ComponentList; }
    const std::vector<std::string>& componentNames() const { return m_ComsNameList; }
    // The plain components in update-list order (ascending comOrder).
    const std::vector<ICom*>& updateComponents() const { return m_UpdateComList; }

protected:
    AbstractActor() = default;

    virtual void OnActorAwake() {}
    virtual void OnActorStart() {}
    virtual void OnActorDestroy() {}
    virtual void OnAddCom(ICom* /*com*/) {}
    virtual void OnRemoveCom(ICom* /*com*/) {}

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct ComFlags {
        bool awoken = false;
        bool started = false;
    };

    bool AddComInternal(ICom* com, std::unique_ptr<ICom> owned, bool isEngineCom);
    int IndexOf(const ICom* com) const;
    // Awakens (and, with `start`, starts) every present component that has
    // not been yet, last added first, until a pass finds none.
    void CatchUp(bool start);
    void FreeRemoved();

    std::vector<ICom*> m_ComponentList;
    std::vector<std::string> m_ComsNameList;
    std::vector<ComFlags> m_ComFlags;          // index for index with m_ComponentList
    std::vector<ICom*> m_UpdateComList;
    std::vector<std::unique_ptr<ICom>> m_OwnedComs;    // plain components in the lists
    std::vector<std::unique_ptr<ICom>> m_RemovedComs;  // deleted once no walk runs
    std::vector<std::unique_ptr<ICom>> m_RefusedComs;  // duplicates, kept unattached
    EventSystem* m_EventSystem = nullptr;
    int m_WalkDepth = 0;
    bool m_HasAwake = false;
    bool m_HasStart = false;
};

// An empty base of scene components that serve others.
class AbstractServer : public Engine::Component {};

} // namespace Ostrel
