/*
 * Fetches text files of the application over HTTP and reports each result through a pair of
 * callbacks. Loading the library registers a forwarder with the text service, so a request from
 * there reaches GetCloudTextRes on the manager. A request still running is kept in a list until
 * its answer removes it, and destroying the component aborts what is left there.
 */
#include "framework/services/CloudMgr.h"

#include <algorithm>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/core/Log.h"
#include "platform/engine/Application.h"

namespace Ostrel {

namespace {

// The language table asks for its cloud copy through this.
const bool s_Installed = [] {
    CloudTextService::Install([](const std::string& fileName, OnGetCloudTextSuccess success, OnGetCloudError error) {
        if (CloudMgr* mgr = CloudMgr::S()) mgr->GetCloudTextRes(fileName, std::move(success), std::move(error));
    });
    // The value has no use of its own: initialising it is what runs the installation at load time.
    return true;
}();

} // namespace

// With base "base", identifier "org.sample" and file "a.txt" this gives "base/org.sample/a.txt";
// without settings the base is empty and the result starts with "/".
std::string CloudMgr::CloudFileUrl(const std::string& fileName) {
    const AppConfig* config = AppConfig::S();
    const std::string base = config != nullptr ? config->cloudUrl() : std::string();
    return base + "/" + Engine::Application::identifier() + "/" + fileName;
}

void CloudMgr::GetCloudTextRes(const std::string& fileName, OnGetCloudTextSuccess success, OnGetCloudError error) {
    Engine::HttpRequestOptions options;
    options.url = CloudFileUrl(fileName);
    options.timeoutSeconds = kTimeoutSeconds;
    options.retries = 0;
    // The answer can come after this component is gone, so the callback looks it up through a
    // handle.
    Engine::Handle<CloudMgr> self(this);
    auto request = Engine::Http::Get(options, [self, success, error](const Engine::HttpRequest& r) {
        // Removed first, so pendingCount() no longer includes this request when success or error
        // runs.
        if (CloudMgr* mgr = self.Get()) mgr->Forget(&r);
        if (r.statusCode() == 200 && r.error().empty()) {
            try {
                if (success) success(r.text());
            } catch (const std::exception& e) {
                Log::e(std::string("CloudMgr") + "   :" + e.what());
                if (error) error("");
            }
            return;
        }
        // Status 404 with no error text gives "404 >>> ".
        const std::string message = std::to_string(r.statusCode()) + " >>> " + r.error();
        Log::e(message);
        if (error) error(message);
    });
    // A request already done has no later answer to remove it, so it is not stored.
    if (!request->isDone()) m_Requests.push_back(std::move(request));
}

void CloudMgr::Forget(const Engine::HttpRequest* request) {
    std::erase_if(m_Requests, [request](const Engine::HttpRequestPtr& r) { return r.get() == request; });
}

void CloudMgr::OnDestroy() {
    for (auto& request : m_Requests) request->Abort();
    m_Requests.clear();
}

} // namespace Ostrel
