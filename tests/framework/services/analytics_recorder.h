// The analytics side of the services tests: SDK settings whose only
// analytics record names a recording adapter, and what it received.
#pragma once

#include <string>
#include <vector>

namespace Ostrel::testing {

// What the recorder received, as "<event>" or "<event>:<label or parameters
// as JSON>"; payments as "Pay:<cash>:<coin>", a remote-configuration re-read
// as "CheckRemoteConfig".
std::vector<std::string>& RecordedEvents();

// Installs SDK settings with every service off except one analytics record
// naming the recorder ("Test.ServicesRecorder"); the ad facade is off too.
// With `withAttribution` the attribution record names a second recorder
// (platform "appsflyer"), whose lines start with "appsflyer>", so a test
// sees which calls skip the attribution adapter.
void UseRecorderSettings(bool withAttribution = false);

} // namespace Ostrel::testing
