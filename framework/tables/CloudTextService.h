// The seam between the language table and the cloud text service.
//
// The table asks for a newer copy of its file through CloudTextService; the
// service itself (CloudMgr, a platform service above this layer) installs
// the requester when its library loads. Without one, a request logs a
// warning and nothing is called back.
#pragma once

#include <functional>
#include <string>

#include "framework/foundation/core/Delegate.h"

namespace Ostrel {

using OnGetCloudTextSuccess = Delegate<void(const std::string&)>;
using OnGetCloudError = Delegate<void(const std::string&)>;

class CloudTextService {
public:
    using Requester = std::function<void(const std::string& fileName, OnGetCloudTextSuccess success, OnGetCloudError error)>;

    // Installs (or, with an empty function, removes) the requester.
    static void Install(Requester requester);
    static bool installed();
    // False, with a warning, when no service is installed.
    static bool Request(const std::string& fileName, OnGetCloudTextSuccess success, OnGetCloudError error);
};

} // namespace Ostrel
