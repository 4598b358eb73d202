// The cloud text service: fetches a text file of the application from the
// cloud base address of the settings.
//
//   CloudMgr::S()->GetCloudTextRes("language_fr.txt",
//       OnGetCloudTextSuccess([](const std::string& text) { ... }),
//       OnGetCloudError([](const std::string& message) { ... }));
//
// The address is AppConfig::cloudUrl() + "/" + the application identifier +
// "/" + the file name, joined as they are. One GET with a 15 s time-out and
// no retry; the answer comes back on the main thread:
//   - status 200 and no error: success(body text);
//   - anything else (another status, a transport failure, the time-out):
//     the error "<status> >>> <error text>" is logged and error(that text);
//   - success itself throws: "CloudMgr   :" + the message is logged and
//     error("") is called.
// The component lives on "Singleton of CloudMgr"; destroying it drops the
// requests in flight (no callback then). Loading this library makes it the
// language table's cloud text service.
#pragma once

#include <string>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/tables/CloudTextService.h"
#include "platform/net/Http.h"

namespace Ostrel {

class CloudMgr : public TMonoSingleton<CloudMgr> {
public:
    static constexpr double kTimeoutSeconds = 15.0;

    void OnSingletonInit() override {}
    void GetCloudTextRes(const std::string& fileName, OnGetCloudTextSuccess success, OnGetCloudError error);
    // The address of a cloud file.
    static std::string CloudFileUrl(const std::string& fileName);

    int pendingCount() const { return static_cast<int>(m_Requests.size()); }

protected:
    void OnDestroy() override;

private:
    void Forget(const Engine::HttpRequest* request);
    std::vector<Engine::HttpRequestPtr> m_Requests;
};

} // namespace Ostrel
