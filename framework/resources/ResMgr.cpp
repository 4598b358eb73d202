/*
 * Owns every resource object by name and shares it among loaders, which count references on it.
 * GetRes creates on demand; releasing only lowers counts and marks the map dirty, and a later
 * Update sweeps out what nobody uses. Loads that need a routine wait in a queue, and each finished
 * one starts the next. ResRef holds a single reference that stays harmless after the manager is
 * destroyed, and ResHolder keeps resources and shaders through a loader of its own.
 */
#include "framework/resources/ResMgr.h"

#include <algorithm>
#include <utility>

#include "framework/resources/AbstractRes.h"
#include "framework/resources/AssetBundleRes.h"
#include "framework/resources/ResFactory.h"
#include "framework/resources/ResLoader.h"

namespace Ostrel {

// One running routine's place among the 8. Released once: by the task's
// finish callback, or by the routine's end or stop, whichever comes first.
struct ResMgr::RoutineSlot {
    Engine::Handle<ResMgr> mgr;
    bool released = false;
    void Release() {
        if (released) return;
        // Set before the call below, which may start the next task at once; a second Release of
        // this slot must already find it taken.
        released = true;
        ResMgr* m = mgr.Get();
        if (m != nullptr && !m->m_Destroying) m->OnRoutineTaskFinish();
    }
};

ResMgr::~ResMgr() = default;

void ResMgr::InitResMgr() {
    Log::i("Init[ResMgr]");
    ReloadABTable();
}

// Adds no reference: an object nobody references can go at the next sweep. A failed creation is
// not stored, so the next request tries again. The resource's name() must stay equal to the key
// used here, because the sweep erases the dictionary entry by it.
IRes* ResMgr::GetRes(const std::string& name, bool createNew) {
    auto it = m_ResDictionary.find(name);
    if (it != m_ResDictionary.end()) return it->second;
    if (!createNew) return nullptr;
    IRes* res = ResFactory::Create(name);
    if (res == nullptr) return nullptr;
    m_ResDictionary.emplace(name, res);
    m_ResList.push_back(res);
    return res;
}

// Despite the name of the container, tasks start in the order posted: added at the back, taken
// from the front.
void ResMgr::PostRoutineTask(IRoutineTask* task) {
    if (task == nullptr) return;
    m_RoutineTaskStack.push_back(task);
    TryStartNextRoutineTask();
}

// Starts directly, outside the queue and its limit on running routines.
void ResMgr::PostRoutine(Engine::Routine routine) { StartRoutine(std::move(routine)); }

void ResMgr::PostRoutineCreator(const RoutineCreator& creator) {
    if (creator) StartRoutine(creator());
}

// The slot is passed by value, so the coroutine's frame holds its own share for as long as the
// routine exists. The task is a plain pointer and must outlive the routine.
Engine::Routine ResMgr::RunRoutineTask(IRoutineTask* task, std::shared_ptr<RoutineSlot> slot) {
    // Runs when the routine ends or is stopped: a task that forgot its
    // finish callback still gives its slot back.
    struct ReleaseAtEnd {
        std::shared_ptr<RoutineSlot> slot;
        ~ReleaseAtEnd() { slot->Release(); }
    } releaseAtEnd{slot};
    // Locals, not temporaries, in the awaited expression: g++ 12 mishandles
    // temporaries with destructors there.
    Run<> finish([slot] { slot->Release(); });
    Engine::Routine inner = task->StartRoutineTask(finish);
    co_await inner;
}

void ResMgr::TryStartNextRoutineTask() {
    if (m_Destroying || m_RoutineTaskStack.empty() || m_CurrentRoutineCount >= m_MaxRoutineCount) return;
    IRoutineTask* task = m_RoutineTaskStack.front();
    m_RoutineTaskStack.pop_front();
    // Counted before the start, since a routine may finish inside StartRoutine and give its place
    // back there. Starting with 7 running, the count goes to 8 and back to 7, and the next queued
    // task can start from within this call.
    ++m_CurrentRoutineCount;
    auto slot = std::make_shared<RoutineSlot>();
    slot->mgr = Engine::Handle<ResMgr>(this);
    Engine::RoutineHandle handle = StartRoutine(RunRoutineTask(task, slot));
    // A routine that finished at once is not running either, but its slot is released, which tells
    // it apart from a refused one. The refused one never built its releaseAtEnd local, so the slot
    // has to be given back here.
    if (!handle.IsRunning() && !slot->released) {
        // Refused before its first step (the manager's object is inactive).
        Log::e("ResMgr Start Routine Failed.");
        slot->Release();
    }
}

void ResMgr::OnRoutineTaskFinish() {
    --m_CurrentRoutineCount;
    TryStartNextRoutineTask();
}

void ResMgr::Update() {
    if (m_IsWorking && m_IsResMapDirty) RemoveUnusedRes();
}

// Resources still referenced or loading stay, as do those whose ReleaseRes declines.
void ResMgr::RemoveUnusedRes() {
    // Cleared first, so a mark set during the sweep, for example by a release that frees another
    // resource, leads to another sweep in a later Update.
    m_IsResMapDirty = false;
    for (int i = static_cast<int>(m_ResList.size()) - 1; i >= 0; --i) {
        IRes* res = m_ResList[static_cast<std::size_t>(i)];
        if (res->refCount() > 0 || res->resState() == eResState::kLoading) continue;
        if (!res->ReleaseRes()) continue;
        m_ResList.erase(m_ResList.begin() + i);
        // The name must be read before recycling hands the object back.
        m_ResDictionary.erase(res->name());
        res->Recycle2Cache();
    }
}

TimeDebugger& ResMgr::timeDebugger() {
    if (!m_TimeDebugger) m_TimeDebugger = std::make_unique<TimeDebugger>("#Res");
    return *m_TimeDebugger;
}

void ResMgr::Dump() const {
    std::string text = "## BEGIN DUMP ALL AssetBundle State";
    text += "# ActiveCount:" + std::to_string(AssetBundleRes::s_ActiveCount);
    for (IRes* res : m_ResList) {
        if (dynamic_cast<AssetBundleRes*>(res) != nullptr) text += "\n    #ABName:" + res->name();
    }
    text += "\n## END DUMP ALL AssetBundle State";
    Log::i(text);
}

void ResMgr::OnDestroy() {
    // The engine is tearing the world down: routines are gone and nothing
    // will release these resources any more.
    m_Destroying = true;
    m_RoutineTaskStack.clear();
    // Holds made by Hold read empty from here on.
    m_Lifetime.reset();
    // The list is emptied before anything is deleted, so code run by a destructor cannot find a
    // deleted resource through the manager. The objects are deleted outright and do not go back to
    // their pools.
    std::vector<IRes*> all;
    all.swap(m_ResList);
    m_ResDictionary.clear();
    // Loaders still handed out must forget these resources before they go,
    // or releasing one later in the same teardown would touch freed memory.
    ResLoader::ForgetAllActive();
    for (IRes* res : all) delete res;
}

// ---- ResRef -----------------------------------------------------------------------------------

ResRef ResMgr::Hold(IRes* res) {
    if (res == nullptr) return {};
    res->AddRef();
    return ResRef(res, m_Lifetime);
}

// The reference changes hands without touching the count, and the source is left empty so its own
// release does nothing.
ResRef::ResRef(ResRef&& other) noexcept
    : m_Res(std::exchange(other.m_Res, nullptr)), m_Owner(std::move(other.m_Owner)) {
    other.m_Owner.reset();
}

ResRef& ResRef::operator=(ResRef&& other) noexcept {
    // Without this check, assigning a ResRef to itself would release the reference it is meant to
    // keep.
    if (this != &other) {
        Release();
        m_Res = std::exchange(other.m_Res, nullptr);
        m_Owner = std::move(other.m_Owner);
        other.m_Owner.reset();
    }
    return *this;
}

// Both members are emptied before the count is lowered, so a repeated call does nothing. The
// manager is asked to sweep only when this was the last reference.
void ResRef::Release() {
    IRes* res = std::exchange(m_Res, nullptr);
    std::shared_ptr<ResMgr*> owner = m_Owner.lock();
    m_Owner.reset();
    if (res == nullptr || !owner) return;
    res->SubRef();
    if (res->refCount() <= 0) (*owner)->SetResMapDirty();
}

// ---- ResHolder --------------------------------------------------------------------------------

void ResHolder::OnSingletonInit() { m_Loader = ResLoader::Allocate("ResHolder", nullptr); }

// Only queues the name; loading begins with the loader's next load call, such as the one in
// LoadAllShader.
void ResHolder::AddRes(const std::string& name) {
    if (name.empty()) {
        Log::e("Res Name Is Null.");
        return;
    }
    if (m_Loader != nullptr) m_Loader->Add2Load(name, nullptr, true);
}

// Queues every name with its listener before the single LoadAsync, which also starts whatever
// AddRes left waiting.
void ResHolder::LoadAllShader(const std::vector<std::string>& names) {
    if (m_Loader == nullptr) return;
    for (const std::string& name : names) m_Loader->Add2Load(name, ResListener(this, &ResHolder::OnShaderLoadFinish), true);
    m_Loader->LoadAsync();
}

// Also called with false for a shader that failed, which is skipped so that FindShader falls
// through to the engine.
void ResHolder::OnShaderLoadFinish(bool result, IRes* res) {
    if (!result || res == nullptr) return;
    if (auto shader = Engine::AssetCast<Engine::Shader>(res->asset())) AddShader(shader);
}

void ResHolder::AddShader(const std::shared_ptr<Engine::Shader>& shader) {
    if (!shader) return;
    if (!m_ShaderMap) m_ShaderMap = std::make_unique<std::map<std::string, std::shared_ptr<Engine::Shader>>>();
    // The first shader stored under a name wins; a later one is only logged.
    if (m_ShaderMap->count(shader->name()) != 0) {
        Log::w("Already all Shader:" + shader->name());
        return;
    }
    m_ShaderMap->emplace(shader->name(), shader);
}

// Shaders loaded through this holder come before the engine's own lookup, which also serves before
// any has been added.
std::shared_ptr<Engine::Shader> ResHolder::FindShader(const std::string& name) {
    if (m_ShaderMap) {
        auto it = m_ShaderMap->find(name);
        if (it != m_ShaderMap->end()) return it->second;
    }
    return Engine::Shader::Find(name);
}

} // namespace Ostrel
