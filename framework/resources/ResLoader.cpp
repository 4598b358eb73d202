// Sections: CallBackWrap | pool and active list | queueing | synchronous |
// asynchronous | releasing | state
#include "framework/resources/ResLoader.h"

#include <algorithm>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/ObjectPool.h"
#include "framework/resources/ResMgr.h"
#include "platform/engine/World.h"

namespace Ostrel {

namespace {

// Shared by every loader that was given no strategy. It is never freed, so the plain pointers kept
// in m_Strategy stay valid.
DefaultLoaderStrategy& DefaultStrategyInstance() {
    static auto* strategy = new DefaultLoaderStrategy();
    return *strategy;
}

// Asks ResMgr to sweep unreferenced resources in a later Update. Without a manager there is
// nothing to mark.
void MarkResMapDirty() {
    if (ResMgr* mgr = ResMgr::S()) mgr->SetResMapDirty();
}

} // namespace

// ---- CallBackWrap --------------------------------------------------------------------------

bool ResLoader::CallBackWrap::IsRes(const IRes* res) const {
    // Compares names, not pointers, unlike DropWaiting, which matches the exact resource object.
    return res != nullptr && m_Res != nullptr && res->name() == m_Res->name();
}

void ResLoader::CallBackWrap::Release() {
    if (m_Res != nullptr) m_Res->UnRegisteResListener(m_Listener);
}

// ---- pool and active list --------------------------------------------------------------------

std::vector<ResLoader*>& ResLoader::ActiveList() {
    // Never freed, so a loader destroyed late in the program can still take itself off the list.
    static auto* list = new std::vector<ResLoader*>();
    return *list;
}

// After an engine world reset the resources of the old run are gone: the
// loaders still handed out forget them without touching them, and stay
// usable (and listed) for whoever holds them.
void ResLoader::ForgetAllActive() {
    for (ResLoader* loader : ActiveList()) {
        loader->m_ResArray.clear();
        loader->m_WaitLoadList.clear();
        loader->m_CallbackRecardList.reset();
        loader->m_LoadingCount = 0;
        loader->m_Listener = {};
        loader->m_AddingPath.clear();
        loader->m_BrokenRes.clear();
    }
}

IResLoaderStrategy* ResLoader::defaultStrategy() { return &DefaultStrategyInstance(); }

// The reset listener is registered once, at the first allocation. A pooled loader may come back
// disposed, so the flag is cleared here, or its next Dispose would return at once and keep its
// references.
ResLoader* ResLoader::Allocate(std::string name, IResLoaderStrategy* strategy) {
    static const int s_ResetListener = Engine::World::AddResetListener([] { ResLoader::ForgetAllActive(); });
    (void)s_ResetListener;
    ResLoader* loader = ObjectPool<ResLoader>::S().Allocate();
    if (loader == nullptr) return nullptr;
    loader->m_LoaderName = std::move(name);
    loader->m_Disposed = false;
    ActiveList().push_back(loader);
    loader->SetStrategy(strategy);
    return loader;
}

ResLoader::~ResLoader() {
    if (!m_Disposed && !m_ResArray.empty()) ReleaseAllRes();
    auto& active = ActiveList();
    active.erase(std::remove(active.begin(), active.end(), this), active.end());
}

// The loader does not own the strategy, so the caller must keep it alive while the loader uses it.
// Null selects the default, which lets the loading code call m_Strategy without a check.
void ResLoader::SetStrategy(IResLoaderStrategy* strategy) {
    m_Strategy = strategy != nullptr ? strategy : defaultStrategy();
}

void ResLoader::Recycle2Cache() { ObjectPool<ResLoader>::S().Recycle(this); }

// Leaves the active list before releasing anything, so IsActive already answers false and a
// TellFailed further up the call stack stops touching this loader.
void ResLoader::OnCacheReset() {
    auto& active = ActiveList();
    active.erase(std::remove(active.begin(), active.end(), this), active.end());
    ReleaseAllRes();
}

void ResLoader::Dispose() {
    if (m_Disposed) return;
    ReleaseAllRes();
    m_Disposed = true;
}

// ---- queueing ----------------------------------------------------------------------------------

IRes* ResLoader::FindResInArray(const std::string& name) const {
    for (auto it = m_ResArray.rbegin(); it != m_ResArray.rend(); ++it) {
        if ((*it)->name() == name) return *it;
    }
    return nullptr;
}

// The record is a copy of what the resource was given, kept so the same listener can be taken off
// again later.
void ResLoader::AddCallbackRecord(IRes* res, const ResListener& listener) {
    if (!m_CallbackRecardList) m_CallbackRecardList = std::make_unique<std::list<CallBackWrap>>();
    m_CallbackRecardList->push_back(CallBackWrap{listener, res});
    res->RegisteResListener(listener);
}

// Queues a name and, first, everything it depends on. A name already held only gains the listener.
// A dependency that cannot be queued does not make this call fail; the dependent resource is still
// queued and its trouble shows up when loading. False means an empty name, no resource for the
// name, or a dependency loop.
bool ResLoader::Add2Load(const std::string& name, const ResListener& listener, bool lastOrder) {
    if (name.empty()) {
        Log::e("Res Name Is Null.");
        return false;
    }
    if (IRes* held = FindResInArray(name)) {
        if (listener) AddCallbackRecord(held, listener);
        return true;
    }
    ResMgr* mgr = ResMgr::S();
    IRes* res = mgr != nullptr ? mgr->GetRes(name, true) : nullptr;
    if (res == nullptr) return false;
    // GetRes gives the same object for the same name, so comparing pointers finds a loop. With A
    // needing B and B needing A, the path is A, B when A comes up again; the log reads A -> B -> A
    // and both are marked broken. An X that led to A is marked too, though the text starts at A.
    if (auto onPath = std::find(m_AddingPath.begin(), m_AddingPath.end(), res); onPath != m_AddingPath.end()) {
        // A dependency list leads back to a resource being queued: queueing
        // it again would never end.
        std::string loop;
        for (auto it = onPath; it != m_AddingPath.end(); ++it) loop += (*it)->name() + " -> ";
        // Everything on the path needs the loop: none of it can load.
        for (IRes* r : m_AddingPath) {
            if (!IsBroken(r)) m_BrokenRes.push_back(r);
        }
        Log::e("Res Depend Loop:" + loop + res->name());
        return false;
    }
    if (listener) AddCallbackRecord(res, listener);
    m_AddingPath.push_back(res);
    // Dependencies go to the back of the wait list before this resource is added, so with
    // lastOrder true they stand ahead of it, as LoadSync needs: it takes the list from the front
    // without checking dependencies.
    for (const std::string& depend : res->GetDependResList()) Add2Load(depend, nullptr, true);
    m_AddingPath.pop_back();
    AddRes2Array(res, lastOrder);
    return true;
}

bool ResLoader::IsBroken(const IRes* res) const {
    return std::find(m_BrokenRes.begin(), m_BrokenRes.end(), res) != m_BrokenRes.end();
}

bool ResLoader::IsActive(const ResLoader* loader) {
    const auto& active = ActiveList();
    return std::find(active.begin(), active.end(), loader) != active.end();
}

// The listener is copied to told before the record is erased. Calling it here would be unsound,
// since it could change the list being walked.
void ResLoader::DropWaiting(IRes* res, std::vector<std::pair<ResListener, IRes*>>& told) {
    if (RemoveFromWaitList(res)) --m_LoadingCount;
    if (!m_CallbackRecardList) return;
    for (auto it = m_CallbackRecardList->begin(); it != m_CallbackRecardList->end();) {
        if (it->m_Res == res) {
            told.emplace_back(it->m_Listener, res);
            it->Release();
            it = m_CallbackRecardList->erase(it);
        } else {
            ++it;
        }
    }
}

// Any listener may recycle the loader, so the active list is checked after each call. The caller
// must return at once on false.
bool ResLoader::TellFailed(std::vector<std::pair<ResListener, IRes*>>& told) {
    for (auto& [listener, res] : told) {
        if (listener) listener(false, res);
        if (!IsActive(this)) return false;
    }
    return true;
}

void ResLoader::Add2Load(const std::vector<std::string>& names) {
    for (auto it = names.rbegin(); it != names.rend(); ++it) Add2Load(*it, nullptr, true);
}

// Takes one reference per resource however often it is queued. A resource that is already ready is
// held but neither counted nor put on the wait list. While loading, m_LoadingCount covers the
// waiting resources plus those already started and not yet reported.
void ResLoader::AddRes2Array(IRes* res, bool lastOrder) {
    if (FindResInArray(res->name()) != nullptr) return;
    res->AddRef();
    m_ResArray.push_back(res);
    if (res->resState() == eResState::kReady) return;
    ++m_LoadingCount;
    if (lastOrder)
        m_WaitLoadList.push_back(res);
    else
        m_WaitLoadList.push_front(res);
}

bool ResLoader::RemoveFromWaitList(IRes* res) {
    auto it = std::find(m_WaitLoadList.begin(), m_WaitLoadList.end(), res);
    if (it == m_WaitLoadList.end()) return false;
    m_WaitLoadList.erase(it);
    return true;
}

// ---- synchronous -----------------------------------------------------------------------------------

void ResLoader::LoadSync() {
    while (!m_WaitLoadList.empty()) {
        IRes* res = m_WaitLoadList.front();
        if (IsBroken(res)) {
            std::vector<std::pair<ResListener, IRes*>> told;
            DropWaiting(res, told);
            if (!TellFailed(told)) return;
            continue;
        }
        // Taken off the list and out of the count before loading, so code called from the load
        // sees a consistent loader.
        m_WaitLoadList.pop_front();
        --m_LoadingCount;
        if (res->LoadSync()) res->AcceptLoaderStrategySync(this, m_Strategy);
    }
    m_Strategy->OnAllTaskFinish(this);
}

// Loads everything waiting in this loader, not just this name. The lookup afterwards does not
// create, so a name that could not be registered ends in the error branch.
Engine::AssetPtr ResLoader::LoadSync(const std::string& name) {
    Add2Load(name, nullptr, true);
    LoadSync();
    ResMgr* mgr = ResMgr::S();
    IRes* res = mgr != nullptr ? mgr->GetRes(name, false) : nullptr;
    if (res == nullptr) {
        Log::e("Failed to Load Res:" + name);
        return nullptr;
    }
    return res->asset();
}

// ---- asynchronous ---------------------------------------------------------------------------------

void ResLoader::LoadAsync(Run<> callback) {
    m_Listener = std::move(callback);
    DoLoadAsync();
}

void ResLoader::DoLoadAsync() {
    // Nothing is pending, so the listener runs before LoadAsync returns and the strategy is not
    // told. It is moved out first so that it can safely call LoadAsync again with a new one.
    if (m_LoadingCount <= 0) {
        Run<> listener = std::move(m_Listener);
        m_Listener = {};
        if (listener) listener();
        return;
    }
    bool finished = false;
    // Each round takes the first waiting resource whose dependencies are
    // loaded; starting one may finish others at once and change the list,
    // so no iterator is kept across a start.
    while (!finished) {
        auto it = std::find_if(m_WaitLoadList.begin(), m_WaitLoadList.end(),
                               [](IRes* r) { return r->IsDependResLoadFinish(); });
        if (it == m_WaitLoadList.end()) break;
        IRes* res = *it;
        m_WaitLoadList.erase(it);
        // It left the wait list above but will send no completion, so it must be counted off here.
        if (res->resState() == eResState::kReady) {
            // Loaded meanwhile through another loader.
            if (--m_LoadingCount == 0) finished = true;
            continue;
        }
        // A load can complete inside LoadAsync and re-enter this method through OnResLoadFinish,
        // which starts other resources. Saving and restoring the pair keeps the outer call's view
        // of its own resource.
        IRes* previous = m_Starting;
        bool previousNotified = m_StartingNotified;
        m_Starting = res;
        m_StartingNotified = false;
        // Registered before the start, or a resource that completes at once would report to
        // nobody.
        res->LoaderRegisteListener(completionListener());
        res->LoadAsync();
        bool notified = m_StartingNotified;
        m_Starting = previous;
        m_StartingNotified = previousNotified;
        // A resource that neither started nor reported (another loader may
        // be loading it: then it is kLoading and reports later) would keep
        // this loader waiting for ever: count it as failed.
        if (!notified && res->resState() == eResState::kWaiting) {
            res->LoaderUnRegisteListener(completionListener());
            Log::e("Res Load Not Started:" + res->name());
            if (--m_LoadingCount == 0) finished = true;
        }
        // A nested completion may have ended the load and called the finish listener already.
        // Leaving with finished still false keeps it from being announced twice.
        if (m_LoadingCount <= 0) break;
    }
    // Nothing of this loader is loading and nothing waiting can start: no
    // completion will ever come, so the rest waits for dependencies that
    // will never be ready (not registered, failed, or a loop). They fail.
    const int inFlight = m_LoadingCount - static_cast<int>(m_WaitLoadList.size());
    if (!finished && m_LoadingCount > 0 && inFlight <= 0) {
        std::vector<std::pair<ResListener, IRes*>> told;
        while (!m_WaitLoadList.empty()) {
            IRes* res = m_WaitLoadList.front();
            Log::e("Res Depend Never Ready:" + res->name() + " <- " + FirstDependNotReady(res));
            // Takes the front entry off the list, which is what ends this loop. The listeners are
            // collected and called only after the list is empty.
            DropWaiting(res, told);
            res->AcceptLoaderStrategyAsync(this, m_Strategy);
        }
        m_LoadingCount = 0;
        if (!TellFailed(told)) return;
        // A failure listener may have queued new resources; the load is then not over and the end
        // is not announced here.
        finished = m_LoadingCount == 0;
    }
    // Every remaining resource was ready already: the load ends here, as
    // it does after the last completion.
    if (finished && m_LoadingCount == 0) FinishAsyncLoad();
}

// Builds the text for the log only. The lookup does not create, so asking about a missing
// dependency does not register it.
std::string ResLoader::FirstDependNotReady(const IRes* res) {
    ResMgr* mgr = ResMgr::S();
    for (const std::string& depend : res->GetDependResList()) {
        IRes* d = mgr != nullptr ? mgr->GetRes(depend, false) : nullptr;
        if (d == nullptr) return depend + " (not registered)";
        if (d->resState() != eResState::kReady) return depend;
    }
    return "?";
}

// Runs once for each resource that reports, with the same steps for success and failure. While
// others are pending it goes back to DoLoadAsync, because this completion may have unblocked
// resources that depend on it.
void ResLoader::OnResLoadFinish(bool /*result*/, IRes* res) {
    if (res == m_Starting) m_StartingNotified = true;
    --m_LoadingCount;
    res->AcceptLoaderStrategyAsync(this, m_Strategy);
    if (m_LoadingCount > 0) {
        DoLoadAsync();
        return;
    }
    FinishAsyncLoad();
}

void ResLoader::FinishAsyncLoad() {
    m_CallbackRecardList.reset();
    m_Strategy->OnAllTaskFinish(this);
    // Called last and from a local, since the listener may start a new load or recycle this
    // loader; no member is touched after it.
    Run<> listener = std::move(m_Listener);
    m_Listener = {};
    if (listener) listener();
}

// ---- releasing -----------------------------------------------------------------------------------

void ResLoader::ReleaseRes(const std::string& name) {
    if (name.empty()) return;
    ResMgr* mgr = ResMgr::S();
    IRes* res = mgr != nullptr ? mgr->GetRes(name, false) : nullptr;
    if (res == nullptr) return;
    if (RemoveFromWaitList(res)) {
        // If this was the last pending resource, the finish listener is dropped without being
        // called.
        if (--m_LoadingCount == 0) m_Listener = {};
    }
    auto it = std::find(m_ResArray.begin(), m_ResArray.end(), res);
    if (it == m_ResArray.end()) return;
    m_ResArray.erase(it);
    // The records for it go with it: the resource may be gone before this
    // loader is released.
    ReleaseCallbackRecords(res);
    std::erase(m_BrokenRes, res);
    res->LoaderUnRegisteListener(completionListener());
    res->SubRef();
    // The manager cannot be null here, since the resource came from it.
    mgr->SetResMapDirty();
}

void ResLoader::ReleaseRes(const std::vector<std::string>& names) {
    for (auto it = names.rbegin(); it != names.rend(); ++it) ReleaseRes(*it);
}

// Can be called repeatedly, as later calls find nothing held. The finish listener is dropped
// uncalled. While the application quits it returns at once and leaves every reference as it is.
void ResLoader::ReleaseAllRes() {
    if (MonoSingleton::isApplicationQuit()) return;
    m_Listener = {};
    m_LoadingCount = 0;
    m_WaitLoadList.clear();
    m_BrokenRes.clear();
    if (!m_ResArray.empty()) {
        std::vector<IRes*> held;
        // Swapped into a local so that code reached from the calls below finds this loader already
        // empty.
        held.swap(m_ResArray);
        for (IRes* res : held) {
            // completionListener builds a new listener each time, so removal relies on two made
            // from the same object and method being equal.
            res->LoaderUnRegisteListener(completionListener());
            res->SubRef();
        }
        MarkResMapDirty();
    }
    if (m_CallbackRecardList) {
        std::unique_ptr<std::list<CallBackWrap>> records = std::move(m_CallbackRecardList);
        for (CallBackWrap& record : *records) record.Release();
    }
}

void ResLoader::ReleaseCallbackRecords(IRes* res) {
    if (!m_CallbackRecardList) return;
    for (auto it = m_CallbackRecardList->begin(); it != m_CallbackRecardList->end();) {
        if (it->IsRes(res)) {
            it->Release();
            it = m_CallbackRecardList->erase(it);
        } else {
            ++it;
        }
    }
}

// Lets go of each resource whose own UnloadImage returns true and keeps the others held. Going
// from the last index down, an erase does not shift the entries still to be visited.
void ResLoader::UnloadImage(bool flag) {
    for (int i = static_cast<int>(m_ResArray.size()) - 1; i >= 0; --i) {
        IRes* res = m_ResArray[static_cast<std::size_t>(i)];
        if (!res->UnloadImage(flag)) continue;
        if (RemoveFromWaitList(res)) --m_LoadingCount;
        ReleaseCallbackRecords(res);
        res->LoaderUnRegisteListener(completionListener());
        res->SubRef();
        m_ResArray.erase(m_ResArray.begin() + i);
    }
    MarkResMapDirty();
}

// ---- state --------------------------------------------------------------------------------------

float ResLoader::progress() const {
    if (m_WaitLoadList.empty()) return 1.0f;
    const float n = static_cast<float>(m_ResArray.size());
    if (n <= 0) return 1.0f;
    const float unit = 1.0f / n;
    // With 4 held, 2 pending and one of those waiting at 0.5, the sum is 0.25 * 2 + 0.25 * 0.5 =
    // 0.625. A resource already started is off the wait list and adds nothing until it reports.
    float result = unit * (n - static_cast<float>(m_LoadingCount));
    for (IRes* res : m_WaitLoadList) result += unit * res->progress();
    return result;
}

// Looks at everything held, dependencies included. A loader that holds nothing answers true.
bool ResLoader::IsAllResLoadSuccess() const {
    return std::all_of(m_ResArray.begin(), m_ResArray.end(),
                       [](IRes* r) { return r->resState() == eResState::kReady; });
}

void ResLoader::Dump() const {
    for (IRes* res : m_ResArray) Log::i(res->name());
}

void ResLoader::DumpAllResLoaderState() {
    std::string text = "## BEGIN DUMP ALL ResLoader State";
    text += "# ActiveCount:" + std::to_string(activeResLoaderCount());
    for (ResLoader* loader : ActiveList()) text += "\n    #LoaderName:" + loader->m_LoaderName;
    text += "\n## END DUMP ALL ResLoader State";
    Log::i(text);
}

} // namespace Ostrel
