/*
 * Answers the install-referrer request of the Java bridge with a scripted organic flag. Static
 * registration makes the class known to the bridge; a call then gathers the proxy and the settings
 * into a Request, and StandInQueue hands it to Answer after the chosen number of frames, on the
 * main thread or its own.
 */
#include "platform/sdk/InstallReferrer.h"

#include <algorithm>

#include "platform/engine/LogSink.h"
#include "platform/sdk/AndroidBridge.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/StandInQueue.h"

namespace Engine {

namespace {

struct Request {
    std::shared_ptr<JavaProxy> proxy;
    bool organic = true;
    bool ownThread = false;
};

// Runs later from the queue, so a failing proxy is logged here; the code that made the request is
// no longer there to catch it.
void Answer(const Request& r) {
    SdkRecord::Write("analytics", "installreferrer", "onReceiveRefererResult", "", {{"isOrganic", r.organic}});
    try {
        r.proxy->Invoke("onReceiveRefererResult", {r.organic});
    } catch (const std::exception& e) {
        LogSink::Exception(e, "install-referrer answer");
    }
}

class InstallReferrerHelper final : public JavaClassStandIn {
public:
    InstallReferrerHelper() : JavaClassStandIn(kInstallReferrerHelperClass) {}

    JavaValue CallStatic(std::string_view method, const JavaArgs& args) override {
        if (method != "initInstallReferer") return JavaClassStandIn::CallStatic(method, args);
        // The proxy is the second argument; the activity before it is not read.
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
                // The delay is at least one frame: 0 or -5 becomes 1, while 120 stays 120.
                after = std::max<std::int64_t>(1, script["afterFrames"].get<std::int64_t>());
            }
            if (script.contains("fromOwnThread") && script["fromOwnThread"].is_boolean()) {
                r.ownThread = script["fromOwnThread"].get<bool>();
            }
        }
        SdkRecord::Write("analytics", "installreferrer", "initInstallReferer", "", {{"afterFrames", after}});
        const auto where = r.ownThread ? StandInQueue::On::OwnThread : StandInQueue::On::MainThread;
        // The copied request shares ownership of the proxy, keeping it alive until the answer has
        // run.
        StandInQueue::After(after, [r] { Answer(r); }, where);
        return {};
    }
};

// Runs at static initialisation; the bridge gets a factory, not an instance.
[[maybe_unused]] const bool s_Registered = [] {
    JavaBridge::RegisterClass(kInstallReferrerHelperClass, [] { return std::make_shared<InstallReferrerHelper>(); });
    return true;
}();

} // namespace

void WaitInstallReferrerIdle() { StandInQueue::WaitIdle(); }

} // namespace Engine
