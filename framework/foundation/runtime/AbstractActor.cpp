/*
 * Keeps an actor's components in parallel lists and drives their life cycle from the engine's
 * hooks. AddComInternal and RemoveCom change the lists, while the frame and life-cycle methods
 * walk snapshots of them, so component hooks may add or remove others midway. The walk depth and
 * the list of removed components work together: a removed plain component is parked, and
 * FreeRemoved deletes it only when no walk is running.
 */
#include "framework/foundation/runtime/AbstractActor.h"

#include <algorithm>
#include <stdexcept>

#include "framework/foundation/core/ClassName.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/ObjectPool.h"
#include "platform/engine/Time.h"

namespace Ostrel {

namespace {

// Counts a walk of the actor's lists for as long as it runs.
class WalkScope {
public:
    // The destructor also runs when a hook throws, so the depth cannot stay raised. A count rather
    // than a flag lets walks nest.
    explicit WalkScope(int& depth) : m_Depth(depth) { ++m_Depth; }
    ~WalkScope() { --m_Depth; }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    int& m_Depth;
};

} // namespace

// ---- AbstractMonoCom -------------------------------------------------------------

AbstractActor* AbstractMonoCom::actor() const { return dynamic_cast<AbstractActor*>(m_AbstractActor.Get()); }

// The owner is stored before either hook runs, so both can already call actor().
void AbstractMonoCom::AwakeCom(AbstractActor* actor) {
    m_AbstractActor = Engine::Handle<Engine::Component>(actor);
    OnActorBind(actor);
    OnComAwake();
}

// The owner is still reachable in OnComDestroy. It is reset before the engine destroys the object,
// so OnDestroy then finds no actor and does not call RemoveCom again.
void AbstractMonoCom::DestroyCom() {
    OnComDestroy();
    m_AbstractActor.Reset();
    Engine::Object::Destroy(this);
}

// AddComInternal leaves engine components out of m_UpdateComList, so the actor's frame walks do
// not reach this.
void AbstractMonoCom::OnComUpdate(float /*dt*/) {
    throw std::logic_error("AbstractMonoCom Not Support OnComUpdate");
}

void AbstractMonoCom::OnComLateUpdate(float /*dt*/) {
    throw std::logic_error("AbstractMonoCom Not Support OnComLateUpdate");
}

void AbstractMonoCom::OnDestroy() {
    // Destroyed from outside while still listed: leave the actor first.
    if (AbstractActor* owner = actor()) owner->RemoveCom(this);
}

// ---- AbstractActor ---------------------------------------------------------------

AbstractActor::~AbstractActor() {
    if (m_EventSystem != nullptr) {
        ObjectPool<EventSystem>::S().Recycle(m_EventSystem);
        m_EventSystem = nullptr;
    }
}

bool AbstractActor::AddCom(std::unique_ptr<ICom> com) {
    if (!com) return false;
    if (dynamic_cast<Engine::Component*>(com.get()) != nullptr) {
        // Engine components belong to the engine, never to the actor.
        ICom* engineCom = com.release();
        if (auto* mono = dynamic_cast<AbstractMonoCom*>(engineCom)) return AddCom(mono);
        Log::e("AddCom: not an actor component:" + SimpleClassNameOf(*engineCom));
        return false;
    }
    // Taken before the move, which leaves com empty.
    ICom* raw = com.get();
    return AddComInternal(raw, std::move(com), false);
}

bool AbstractActor::AddCom(AbstractMonoCom* com) {
    if (com == nullptr) return false;
    return AddComInternal(com, nullptr, true);
}

bool AbstractActor::AddComInternal(ICom* com, std::unique_ptr<ICom> owned, bool isEngineCom) {
    const std::type_info& type = typeid(*com);
    for (ICom* present : m_ComponentList) {
        // The exact class is compared, so a component and one of a class derived from it can both
        // be present.
        if (typeid(*present) == type) {
            Log::w("Already Add Component:" + name());
            if (owned) m_RefusedComs.push_back(std::move(owned));
            return false;
        }
    }

    // These three lists share one index; every insertion and removal must touch all of them.
    m_ComponentList.push_back(com);
    m_ComsNameList.push_back(SimpleClassName(type));
    m_ComFlags.push_back({});
    if (owned) m_OwnedComs.push_back(std::move(owned));
    if (!isEngineCom) {
        // Stable insertion: after every component of the same or lower order.
        auto at = std::upper_bound(m_UpdateComList.begin(), m_UpdateComList.end(), com,
                                   [](const ICom* a, const ICom* b) { return ComWrapComparison(a, b) < 0; });
        // With orders 0, 5, 5 listed, a new 5 goes to the end and a new 0 to index 1. Since
        // updates walk from the end, that new 5 is called first.
        m_UpdateComList.insert(at, com);
    }

    // Runs before the component awakes, so a subclass can register it first. The hook may also
    // remove it, which is why the index is looked up again below.
    OnAddCom(com);

    if (m_HasAwake) {
        const int index = IndexOf(com);
        if (index >= 0 && !m_ComFlags[static_cast<std::size_t>(index)].awoken) {
            // Set before the call, so a hook that re-enters the actor cannot cause a second awake.
            m_ComFlags[static_cast<std::size_t>(index)].awoken = true;
            com->AwakeCom(this);
        }
    }
    if (m_HasStart) {
        // AwakeCom may have removed this component or shifted its position, so the earlier index
        // cannot be reused.
        const int index = IndexOf(com);
        if (index >= 0 && !m_ComFlags[static_cast<std::size_t>(index)].started) {
            m_ComFlags[static_cast<std::size_t>(index)].started = true;
            com->OnComStart();
        }
    }
    return true;
}

ICom* AbstractActor::GetCom(const std::type_info& type) const {
    for (auto it = m_ComponentList.rbegin(); it != m_ComponentList.rend(); ++it) {
        if (typeid(**it) == type) return *it;
    }
    return nullptr;
}

int AbstractActor::IndexOf(const ICom* com) const {
    for (int i = static_cast<int>(m_ComponentList.size()) - 1; i >= 0; --i) {
        if (m_ComponentList[static_cast<std::size_t>(i)] == com) return i;
    }
    return -1;
}

void AbstractActor::RemoveCom(ICom* com) {
    if (com == nullptr) return;
    const int index = IndexOf(com);
    // A component that is no longer listed is ignored, which makes a repeated or nested removal
    // harmless.
    if (index < 0) return;
    m_ComponentList.erase(m_ComponentList.begin() + index);
    m_ComsNameList.erase(m_ComsNameList.begin() + index);
    m_ComFlags.erase(m_ComFlags.begin() + index);
    auto inUpdate = std::find(m_UpdateComList.begin(), m_UpdateComList.end(), com);
    if (inUpdate != m_UpdateComList.end()) m_UpdateComList.erase(inUpdate);
    auto owned = std::find_if(m_OwnedComs.begin(), m_OwnedComs.end(),
                              [com](const std::unique_ptr<ICom>& p) { return p.get() == com; });
    if (owned != m_OwnedComs.end()) {
        // Ownership is parked instead of released because the component may be the one calling,
        // and it is still used below.
        m_RemovedComs.push_back(std::move(*owned));
        m_OwnedComs.erase(owned);
    }
    OnRemoveCom(com);
    com->DestroyCom();
}

void AbstractActor::ProcessAllCom(const std::function<void(ICom*)>& process) {
    if (!process) return;
    WalkScope walk(m_WalkDepth);
    const std::vector<ICom*> snapshot = m_ComponentList;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        // Only the pointer is compared here, so an entry removed by an earlier call is skipped
        // without being touched.
        if (IndexOf(*it) >= 0) process(*it);
    }
}

EventSystem& AbstractActor::eventSystem() {
    if (m_EventSystem == nullptr) m_EventSystem = ObjectPool<EventSystem>::S().Allocate();
    return *m_EventSystem;
}

void AbstractActor::CatchUp(bool start) {
    WalkScope walk(m_WalkDepth);
    bool ranAny = true;
    // A component added by a hook is missing from the current snapshot, so passes repeat until one
    // does nothing. If A's awake adds B during Awake, the second pass awakes B and the third ends
    // the loop.
    while (ranAny) {
        ranAny = false;
        const std::vector<ICom*> snapshot = m_ComponentList;
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            ICom* com = *it;
            int index = IndexOf(com);
            if (index < 0) continue;
            if (!m_ComFlags[static_cast<std::size_t>(index)].awoken) {
                m_ComFlags[static_cast<std::size_t>(index)].awoken = true;
                ranAny = true;
                com->AwakeCom(this);
                index = IndexOf(com);  // the hook may have changed the list
                if (index < 0) continue;
            }
            if (start && !m_ComFlags[static_cast<std::size_t>(index)].started) {
                m_ComFlags[static_cast<std::size_t>(index)].started = true;
                ranAny = true;
                com->OnComStart();
            }
        }
    }
}

void AbstractActor::Awake() {
    for (AbstractMonoCom* com : sceneObject()->GetComponents<AbstractMonoCom>()) {
        if (IndexOf(com) < 0) AddCom(com);
    }
    OnActorAwake();
    CatchUp(false);
    // Set only after CatchUp. Until then AddCom leaves new components unawoken, and the loop picks
    // them up.
    m_HasAwake = true;
}

void AbstractActor::Start() {
    OnActorStart();
    // Passing true also awakes components that are not yet awoken, so none is started before its
    // awake.
    CatchUp(true);
    m_HasStart = true;
}

void AbstractActor::Update() {
    const float dt = Engine::Time::deltaTime();
    {
        WalkScope walk(m_WalkDepth);
        const std::vector<ICom*> snapshot = m_UpdateComList;
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            if (std::find(m_UpdateComList.begin(), m_UpdateComList.end(), *it) == m_UpdateComList.end()) continue;
            (*it)->OnComUpdate(dt);
        }
    }
    // Must follow the inner block: while that WalkScope lives, the depth is above zero and
    // FreeRemoved returns at once.
    FreeRemoved();
}

void AbstractActor::LateUpdate() {
    const float dt = Engine::Time::deltaTime();
    {
        WalkScope walk(m_WalkDepth);
        const std::vector<ICom*> snapshot = m_UpdateComList;
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            if (std::find(m_UpdateComList.begin(), m_UpdateComList.end(), *it) == m_UpdateComList.end()) continue;
            (*it)->OnComLateUpdate(dt);
        }
    }
    FreeRemoved();
}

void AbstractActor::OnDestroy() {
    {
        WalkScope walk(m_WalkDepth);
        const std::vector<ICom*> snapshot = m_ComponentList;
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            const int index = IndexOf(*it);
            if (index < 0) continue;
            // Out of the lists first, so an engine component's own destroy
            // hook finds nothing left to remove.
            m_ComponentList.erase(m_ComponentList.begin() + index);
            m_ComsNameList.erase(m_ComsNameList.begin() + index);
            m_ComFlags.erase(m_ComFlags.begin() + index);
            (*it)->DestroyCom();
        }
    }
    m_ComponentList.clear();
    m_ComsNameList.clear();
    m_ComFlags.clear();
    m_UpdateComList.clear();
    // Plain components have had DestroyCom by now, but their objects are not freed until after
    // this hook.
    OnActorDestroy();
    // The loop above takes components out of the lists but leaves their ownership here, so it is
    // handed over to be freed in one batch.
    for (auto& owned : m_OwnedComs) m_RemovedComs.push_back(std::move(owned));
    m_OwnedComs.clear();
    FreeRemoved();
}

// Runs from the actor's own frame hooks only, where no removed component can
// be on the call stack.
void AbstractActor::FreeRemoved() {
    if (m_WalkDepth > 0 || m_RemovedComs.empty()) return;
    // Deleting may run destructors that remove more; take the batch first.
    std::vector<std::unique_ptr<ICom>> batch = std::move(m_RemovedComs);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before
    // destructors can add to it.
    m_RemovedComs.clear();
    batch.clear();
}

} // namespace Ostrel
