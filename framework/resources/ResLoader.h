// A loader: the one way callers take resources.
//
//   ResLoader* loader = ResLoader::Allocate("MainPanel", nullptr);
//   loader->Add2Load("Resources/UI/Panels/Main", ResListener(this, &Panel::OnLoaded), true);
//   loader->LoadAsync(Run<>(this, &Panel::OnAllLoaded));   // or LoadSync()
//   ...
//   loader->Recycle2Cache();   // drops every reference it took; forget the pointer
//
// A loader holds one reference on every resource it queued (and on each of
// their dependencies, which it queues first). Several loaders asking for
// one name share one resource. Asynchronous loads run through ResMgr's
// routine queue (at most 8 at once); the finish listener runs once when the
// loader's pending count reaches zero, whatever the outcome of each load
// (tell failures apart with the per-resource listener or
// IsAllResLoadSuccess). A resource that can never load here (it waits for
// a dependency that nothing registers, that failed, or that depends back on
// it) counts as failed: its listeners of this loader hear false and the
// finish listener still runs. Dependency loops are logged with the names on
// the loop.
//
// Loaders come from ObjectPool<ResLoader>; `activeResLoaderCount` counts
// those handed out. Main thread only.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/foundation/core/Cacheable.h"
#include "framework/resources/ResDefine.h"

namespace Ostrel {

class ResLoader : public IResLoader, public ICacheAble, public ICacheType {
public:
    // A (resource, listener) pair given to Add2Load, kept until the loader is
    // released so that the listener can be taken off the resource again.
    struct CallBackWrap {
        ResListener m_Listener;
        IRes* m_Res = nullptr;
        bool IsRes(const IRes* res) const;
        void Release();
    };

    ResLoader() = default;
    ~ResLoader() override;
    ResLoader(const ResLoader&) = delete;
    ResLoader& operator=(const ResLoader&) = delete;

    static ResLoader* Allocate(std::string name, IResLoaderStrategy* strategy);

    // ---- queueing and loading ----
    bool Add2Load(const std::string& name, const ResListener& listener, bool lastOrder) override;
    bool Add2Load(const std::string& name) { return Add2Load(name, nullptr, true); }
    bool Add2Load(const std::string& name, const ResListener& listener) { return Add2Load(name, listener, true); }
    // Each name without a listener, from the last to the first.
    void Add2Load(const std::vector<std::string>& names);

    void LoadSync();
    // Add2Load(name), LoadSync(), then the asset of that name (null when it
    // could not be registered, logged, or failed to load).
    Engine::AssetPtr LoadSync(const std::string& name);
    void LoadAsync(Run<> callback = {});

    // ---- releasing ----
    void ReleaseRes(const std::string& name);
    void ReleaseRes(const std::vector<std::string>& names);
    void ReleaseAllRes() override;
    void UnloadImage(bool flag) override;

    // ---- pool ----
    void Recycle2Cache() override;
    void Dispose();
    bool cacheFlag() const override { return m_CacheFlag; }
    void cacheFlag(bool value) override { m_CacheFlag = value; }
    void OnCacheReset() override;

    // ---- state ----
    float progress() const;
    bool IsAllResLoadSuccess() const;
    const std::string& loaderName() const { return m_LoaderName; }
    void SetStrategy(IResLoaderStrategy* strategy);
    int pendingCount() const { return m_LoadingCount; }
    int heldCount() const { return static_cast<int>(m_ResArray.size()); }
    bool Holds(const std::string& name) const { return FindResInArray(name) != nullptr; }

    static int activeResLoaderCount() { return static_cast<int>(ActiveList().size()); }
    static IResLoaderStrategy* defaultStrategy();

    void Dump() const;
    static void DumpAllResLoaderState();

private:
    IRes* FindResInArray(const std::string& name) const;
    void AddRes2Array(IRes* res, bool lastOrder);
    bool RemoveFromWaitList(IRes* res);
    void AddCallbackRecord(IRes* res, const ResListener& listener);
    void ReleaseCallbackRecords(IRes* res);
    // Ends this loader's wait for a resource that can never load here: off
    // the wait list, counted as finished, and this loader's listeners for it
    // moved to `told` (the caller calls them with false once its own
    // bookkeeping is done).
    void DropWaiting(IRes* res, std::vector<std::pair<ResListener, IRes*>>& told);
    // Calls the listeners of DropWaiting; false when the loader was given
    // back from inside one of them (then it must not be touched).
    bool TellFailed(std::vector<std::pair<ResListener, IRes*>>& told);
    bool IsBroken(const IRes* res) const;
    static std::string FirstDependNotReady(const IRes* res);
    static bool IsActive(const ResLoader* loader);
    void DoLoadAsync();
    void OnResLoadFinish(bool result, IRes* res);
    // The end of an asynchronous load: records forgotten, strategy told,
    // the finish listener taken and called.
    void FinishAsyncLoad();
    ResListener completionListener() { return ResListener(this, &ResLoader::OnResLoadFinish); }

    static std::vector<ResLoader*>& ActiveList();
    static void ForgetAllActive();
    friend class ResMgr;

    std::vector<IRes*> m_ResArray;
    std::list<IRes*> m_WaitLoadList;
    Run<> m_Listener;
    IResLoaderStrategy* m_Strategy = nullptr;
    bool m_CacheFlag = false;
    int m_LoadingCount = 0;
    std::unique_ptr<std::list<CallBackWrap>> m_CallbackRecardList;
    std::string m_LoaderName;
    bool m_Disposed = false;
    // The resource whose LoadAsync runs right now, and whether it reported.
    IRes* m_Starting = nullptr;
    bool m_StartingNotified = false;
    // Add2Load's path through the dependency lists, and the resources found
    // on a dependency loop (they fail for this loader).
    std::vector<IRes*> m_AddingPath;
    std::vector<IRes*> m_BrokenRes;
};

} // namespace Ostrel
