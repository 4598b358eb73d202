/*
 * Holds the state, listener and dependency handling shared by resources. A load ends in the ready
 * state or back in waiting, and either outcome tells both listener lists once and empties them.
 * Dependencies are looked up by name in ResMgr whenever they are needed, so no pointers to them
 * are kept here. Releasing a ready resource calls OnReleaseRes and returns it to waiting, from
 * where it can be loaded again.
 */
#include "framework/resources/AbstractRes.h"

#include <algorithm>

#include "framework/resources/ResLoader.h"
#include "framework/resources/ResMgr.h"

namespace Ostrel {

namespace {

void AddListener(std::vector<ResListener>& list, const ResListener& listener) { list.push_back(listener); }

// Removes the first equal entry only, so a listener added twice has to be removed twice.
void RemoveListener(std::vector<ResListener>& list, const ResListener& listener) {
    auto it = std::find(list.begin(), list.end(), listener);
    if (it != list.end()) list.erase(it);
}

// Takes the list out before calling, so a listener may register again or
// release the resource while the others are told.
void CallAndClear(std::vector<ResListener>& list, bool result, IRes* res) {
    std::vector<ResListener> calls;
    calls.swap(list);
    for (const ResListener& l : calls) {
        if (l) l(result, res);
    }
}

} // namespace

// The state is stored before listeners are told, so one that registers again during the call finds
// the resource ready and is answered at once. Other states are stored without a notification.
void AbstractRes::resState(short state) {
    m_ResState = state;
    if (state == eResState::kReady) NotifyResEvent(true);
}

float AbstractRes::progress() const {
    switch (m_ResState) {
    case eResState::kLoading: return CalculateProgress();
    case eResState::kReady: return 1.0f;
    default: return 0.0f;
    }
}

// On a ready resource the listener runs inside this call and is not stored, so callers must be
// prepared for it before registering. In other states it waits for the next load result.
void AbstractRes::RegisteResListener(const ResListener& listener) {
    if (!listener) return;
    if (m_ResState == eResState::kReady) {
        listener(true, this);
        return;
    }
    AddListener(m_ResListener, listener);
}

void AbstractRes::UnRegisteResListener(const ResListener& listener) {
    if (!listener) return;
    RemoveListener(m_ResListener, listener);
}

// Same rule as RegisteResListener, but with a separate list that is told second.
void AbstractRes::LoaderRegisteListener(const ResListener& listener) {
    if (!listener) return;
    if (m_ResState == eResState::kReady) {
        listener(true, this);
        return;
    }
    AddListener(m_LoaderListener, listener);
}

void AbstractRes::LoaderUnRegisteListener(const ResListener& listener) {
    if (!listener) return;
    RemoveListener(m_LoaderListener, listener);
}

// No dependencies counts as finished. A dependency that ResMgr does not hold, or a missing
// manager, counts as unfinished, so the answer is true only when each one is present and ready.
bool AbstractRes::IsDependResLoadFinish() const {
    std::vector<std::string> depends = GetDependResList();
    if (depends.empty()) return true;
    ResMgr* mgr = ResMgr::S();
    if (mgr == nullptr) return false;
    for (auto it = depends.rbegin(); it != depends.rend(); ++it) {
        IRes* res = mgr->GetRes(*it, false);
        if (res == nullptr || res->resState() != eResState::kReady) return false;
    }
    return true;
}

// Listeners are dropped even when the release is refused: during loading the method returns false
// after both lists were cleared, and that load then ends without telling them.
bool AbstractRes::ReleaseRes() {
    m_ResListener.clear();
    m_LoaderListener.clear();
    if (m_ResState == eResState::kLoading) return false;
    if (m_ResState == eResState::kReady) {
        OnReleaseRes();
        m_ResState = eResState::kWaiting;
    }
    return true;
}

void AbstractRes::AcceptLoaderStrategySync(ResLoader* loader, IResLoaderStrategy* strategy) {
    if (strategy != nullptr) strategy->OnSyncLoadFinish(loader, static_cast<IRes*>(this));
}

void AbstractRes::AcceptLoaderStrategyAsync(ResLoader* loader, IResLoaderStrategy* strategy) {
    if (strategy != nullptr) strategy->OnAsyncLoadFinish(loader, static_cast<IRes*>(this));
}

void AbstractRes::OnCacheReset() {
    m_Name.clear();
    m_ResListener.clear();
}

// The base version has nothing to load and reports its end without waiting; co_return alone makes
// the function a coroutine.
Engine::Routine AbstractRes::StartRoutineTask(Run<> finish) {
    if (finish) finish();
    co_return;
}

void AbstractRes::OnResLoadFaild() {
    // Back to waiting before the notification, so a listener that asks for another load does not
    // find the resource still loading.
    m_ResState = eResState::kWaiting;
    NotifyResEvent(false);
}

// The loader list is taken out only after the first list has been called, so a loader listener
// unregistered by a resource listener is not told.
void AbstractRes::NotifyResEvent(bool result) {
    CallAndClear(m_ResListener, result, this);
    CallAndClear(m_LoaderListener, result, this);
}

void AbstractRes::OnZeroRef() {
    // A running load is left alone, with its listeners and state, so its result can still be
    // delivered.
    if (m_ResState == eResState::kLoading) return;
    m_ResListener.clear();
    m_LoaderListener.clear();
    if (m_ResState == eResState::kReady) {
        OnReleaseRes();
        m_ResState = eResState::kWaiting;
    }
}

// Takes one reference on each dependency found in ResMgr; names it does not hold are skipped.
// UnHoldDependRes gives them back by asking for the list again, so GetDependResList must answer
// the same names between the two calls.
void AbstractRes::HoldDependRes() {
    std::vector<std::string> depends = GetDependResList();
    ResMgr* mgr = depends.empty() ? nullptr : ResMgr::S();
    if (mgr == nullptr) return;
    for (auto it = depends.rbegin(); it != depends.rend(); ++it) {
        if (IRes* res = mgr->GetRes(*it, false)) res->AddRef();
    }
}

void AbstractRes::UnHoldDependRes() {
    std::vector<std::string> depends = GetDependResList();
    ResMgr* mgr = depends.empty() ? nullptr : ResMgr::S();
    if (mgr == nullptr) return;
    for (auto it = depends.rbegin(); it != depends.rend(); ++it) {
        if (IRes* res = mgr->GetRes(*it, false)) res->SubRef();
    }
    // A dependency released meanwhile by its loaders leaves the registry on
    // the next frame.
    mgr->SetResMapDirty();
}

void BaseRes::OnReleaseRes() {
    if (m_Asset) {
        // Unloading comes first because m_Asset still has to be set while UnloadAsset runs. An
        // empty m_Asset skips both steps.
        UnloadAsset();
        m_Asset.reset();
    }
}

} // namespace Ostrel
