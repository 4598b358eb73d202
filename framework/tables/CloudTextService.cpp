/*
 * Keeps one process-wide requester and forwards each request to it with both delegates; the result
 * of Request tells whether a requester was there, not whether any text arrived.
 */
#include "framework/tables/CloudTextService.h"

#include "framework/foundation/core/Log.h"

namespace Ostrel {

namespace {
CloudTextService::Requester& Current() {
    // Built on first use, so an Install made during static initialisation finds it constructed.
    static CloudTextService::Requester requester;
    return requester;
}
} // namespace

void CloudTextService::Install(Requester requester) { Current() = std::move(requester); }

bool CloudTextService::installed() { return static_cast<bool>(Current()); }

bool CloudTextService::Request(const std::string& fileName, OnGetCloudTextSuccess success, OnGetCloudError error) {
    if (!Current()) {
        Log::w("No cloud text service for " + fileName);
        return false;
    }
    Current()(fileName, std::move(success), std::move(error));
    return true;
}

} // namespace Ostrel
