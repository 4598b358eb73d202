// The resource manager: the registry of named resources, the queue of load
// routines (at most 8 at once), the per-frame removal of unreferenced
// resources, and the asset-bundle tables.
//
//   ResMgr::S()->InitResMgr();           // start-up: reads the package lists
//   IRes* res = ResMgr::S()->GetRes("Resources/UI/UIRoot", true);
//
// Callers take resources through a ResLoader, never from here directly; a
// user that keeps one resource itself holds it through a ResRef (Hold).
// Resources released by every loader give their asset back at once; the
// objects leave the registry (back to their pools) on the next frame update
// after a loader released something.
//
// A component singleton on "[Tools]/ResMgr"; its load routines run on that
// object. Main thread only.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/kit/DebugTools.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/app/MonoSingleton.h"
#include "framework/resources/ResDefine.h"
#include "platform/assets/Material.h"

namespace Ostrel {

// ---- A counted hold on one resource ----------------------------------------------------------

class ResMgr;

// How a user that keeps a resource itself (not through a loader) holds it:
// made by ResMgr::Hold, which adds a reference; Release() or destruction gives
// the reference back and marks the registry for clean-up once none is left.
// When the manager that handed the resource out has freed its resources (its
// object destroyed, as at the world's teardown), the hold reads empty and
// releasing only forgets the pointer.
class ResRef {
public:
    ResRef() = default;
    ~ResRef() { Release(); }
    ResRef(ResRef&& other) noexcept;
    ResRef& operator=(ResRef&& other) noexcept;
    ResRef(const ResRef&) = delete;
    ResRef& operator=(const ResRef&) = delete;

    // The held resource; null when empty or once its manager freed it.
    IRes* Get() const { return m_Owner.expired() ? nullptr : m_Res; }
    explicit operator bool() const { return Get() != nullptr; }
    void Release();

private:
    friend class ResMgr;
    ResRef(IRes* res, std::weak_ptr<ResMgr*> owner) : m_Res(res), m_Owner(std::move(owner)) {}

    IRes* m_Res = nullptr;
    std::weak_ptr<ResMgr*> m_Owner;
};

// ---- The manager ----------------------------------------------------------------------------

class ResMgr : public TMonoSingleton<ResMgr> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::ResMgr;
    // Preference keys of the new-install check.
    static constexpr const char* INNER_RES_BUILDTIME = "eirv_1988520905";
    static constexpr const char* INNER_RES_PACKAGE = "eirp_1988520905";

    using RoutineCreator = Delegate<Engine::Routine()>;

    ResMgr() = default;
    ~ResMgr() override;

    void OnSingletonInit() override {}

    // Logs "Init[ResMgr]" and reads the package lists (ReloadABTable).
    void InitResMgr();
    // Reads the packaged package lists, runs the new-install clean-up, then
    // reads the downloaded ones; the "cn" language packages become active.
    void ReloadABTable();

    IRes* GetRes(const std::string& name, bool createNew);
    // The registered resource as kind R (another kind: error, null); never creates.
    template <class R>
    R* GetRes(const std::string& name);
    // The registered resource's asset when it is an R; else null.
    template <class R>
    std::shared_ptr<R> GetAsset(const std::string& name);

    // Takes one reference on `res` (a resource of this manager), given back
    // by the returned hold; an empty hold for null.
    ResRef Hold(IRes* res);

    void SetResMapDirty() { m_IsResMapDirty = true; }
    bool isResMapDirty() const { return m_IsResMapDirty; }
    int totalResCount() const { return static_cast<int>(m_ResList.size()); }

    // Queues a load routine; it starts when fewer than 8 run.
    void PostRoutineTask(IRoutineTask* task);
    // Start a routine at once, outside the limit.
    void PostRoutine(Engine::Routine routine);
    void PostRoutineCreator(const RoutineCreator& creator);

    int currentRoutineCount() const { return m_CurrentRoutineCount; }
    int waitingRoutineCount() const { return static_cast<int>(m_RoutineTaskStack.size()); }
    int maxRoutineCount() const { return m_MaxRoutineCount; }

    TimeDebugger& timeDebugger();
    void Dump() const;

    // The new-install check and clean-up between the packaged and the
    // downloaded package lists.
    void ProcessNewInstall();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct RoutineSlot;
    void RemoveUnusedRes();
    void TryStartNextRoutineTask();
    void OnRoutineTaskFinish();
    static Engine::Routine RunRoutineTask(IRoutineTask* task, std::shared_ptr<RoutineSlot> slot);

    std::map<std::string, IRes*> m_ResDictionary;
    std::vector<IRes*> m_ResList;
    int m_CurrentRoutineCount = 0;
    int m_MaxRoutineCount = 8;
    std::unique_ptr<TimeDebugger> m_TimeDebugger;
    std::list<IRoutineTask*> m_RoutineTaskStack;
    bool m_IsWorking = true;
    bool m_IsResMapDirty = false;
    bool m_Destroying = false;
    // Alive while this manager's resources are; holds watch it.
    std::shared_ptr<ResMgr*> m_Lifetime = std::make_shared<ResMgr*>(this);
};

template <class R>
R* ResMgr::GetRes(const std::string& name) {
    IRes* res = GetRes(name, false);
    if (res == nullptr) return nullptr;
    R* typed = dynamic_cast<R*>(res);
    if (typed == nullptr) Log::e("Res Type Not Match:" + name);
    return typed;
}

template <class R>
std::shared_ptr<R> ResMgr::GetAsset(const std::string& name) {
    IRes* res = GetRes(name, false);
    if (res == nullptr) return nullptr;
    return Engine::AssetCast<R>(res->asset());
}

// A plain singleton holding resources for the whole run (its loader is never
// released) and the shaders found by name.
class ResHolder : public TSingleton<ResHolder> {
public:
    void OnSingletonInit() override;
    ResLoader* loader() const { return m_Loader; }

    // Queues a name on the holder's loader without loading it.
    void AddRes(const std::string& name);
    // Queues each shader resource and loads them asynchronously; each loaded
    // shader is added by its name.
    void LoadAllShader(const std::vector<std::string>& names);
    void OnShaderLoadFinish(bool result, IRes* res);
    void AddShader(const std::shared_ptr<Engine::Shader>& shader);
    // The held shader of that name, else the engine's lookup by shader name.
    std::shared_ptr<Engine::Shader> FindShader(const std::string& name);

private:
    ResLoader* m_Loader = nullptr;
    std::unique_ptr<std::map<std::string, std::shared_ptr<Engine::Shader>>> m_ShaderMap;
};

} // namespace Ostrel
