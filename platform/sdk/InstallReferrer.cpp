#include "platform/sdk/InstallReferrer.h"

#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/World.h"
#include "platform/sdk/AndroidBridge.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/SdkRecord.h"

namespace Engine {

namespace {

struct Request {
    std::int64_t dueTick = 0;
    std::shared_ptr<JavaProxy> proxy;
    bool organic = true;
    bool ownThread = false;
};

struct ReferrerState {
    std::mutex mutex;
    std::int64_t tick = 0;
    std::vector<Request> pending;
    std::vector<std::thread> threads;
};

ReferrerState& State() {
    static auto* state = new ReferrerState();
    return *state;
}

void JoinThreads() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(State().mutex);
        threads.swap(State().threads);
    }
    for (auto& t : threads) t.join();
}

void Answer(const Request& r) {
    SdkRecord::Write("analytics", "installreferrer", "onReceiveRefererResult", "", {{"isOrganic", r.organic}});
    try {
        r.proxy->Invoke("onReceiveRefererResult", {r.organic});
    } catch (const std::exception& e) {
        LogSink::Exception(e, "install-referrer answer");
    }
}

[[maybe_unused]] const int s_FrameHook = FrameLoop::AddSystemHook(FramePhase::BeforeUpdate, [] {
    std::vector<Request> due;
    {
        ReferrerState& s = State();
        std::lock_guard lock(s.mutex);
        ++s.tick;
        for (auto it = s.pending.begin(); it != s.pending.end();) {
            if (it->dueTick <= s.tick) {
                due.push_back(std::move(*it));
                it = s.pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& r : due) {
        if (r.ownThread) {
            std::lock_guard lock(State().mutex);
            State().threads.emplace_back([r] { Answer(r); });
        } else {
            Answer(r);
        }
    }
});

[[maybe_unused]] const int s_ResetListener = World::AddResetListener([] {
    JoinThreads();
    std::lock_guard lock(State().mutex);
    State().pending.clear();
});

class InstallReferrerHelper final : public JavaClassStandIn {
public:
    InstallReferrerHelper() : JavaClassStandIn(kInstallReferrerHelperClass) {}

    JavaValue CallStatic(std::string_view method, const JavaArgs& args) override {
        if (method != "initInstallReferer") return JavaClassStandIn::CallStatic(method, args);
        std::shared_ptr<JavaProxy> proxy = args.size() >= 2 ? JavaAs<std::shared_ptr<JavaProxy>>(args[1]) : nullptr;
        if (!proxy) {
            LogSink::Error("IntallRefererHelper.initInstallReferer: no result proxy given; nothing will answer");
            return {};
        }
        Request r;
        r.proxy = std::move(proxy);
        nlohmann::json script;
        if (AttributionStandIn* local = AttributionStandIn::Local()) script = local->installReferrerScript();
        std::int64_t after = 1;
        if (script.is_object()) {
            if (script.contains("organic") && script["organic"].is_boolean()) r.organic = script["organic"].get<bool>();
            if (script.contains("afterFrames") && script["afterFrames"].is_number_integer()) {
                after = std::max<std::int64_t>(1, script["afterFrames"].get<std::int64_t>());
            }
            if (script.contains("fromOwnThread") && script["fromOwnThread"].is_boolean()) {
                r.ownThread = script["fromOwnThread"].get<bool>();
            }
        }
        SdkRecord::Write("analytics", "installreferrer", "initInstallReferer", "", {{"afterFrames", after}});
        ReferrerState& s = State();
        std::lock_guard lock(s.mutex);
        r.dueTick = s.tick + after;
        s.pending.push_back(std::move(r));
        return {};
    }
};

[[maybe_unused]] const bool s_Registered = [] {
    JavaBridge::RegisterClass(kInstallReferrerHelperClass, [] { return std::make_shared<InstallReferrerHelper>(); });
    return true;
}();

} // namespace

void WaitInstallReferrerIdle() { JoinThreads(); }

} // namespace Engine
