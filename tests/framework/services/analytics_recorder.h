// The analytics side of the services tests: SDK settings whose only
// analytics record names a recording adapter, and what it received.
#pragma once

#include <string>
#include <vector>

namespace Ostrel::testing {

// What the recorder received, as "<event>" or "<event>:<label or parameters as JSON>".
std::vector<std::string>& RecordedEvents();

// Installs SDK settings with every service off except one analytics record
// naming the recorder ("Test.ServicesRecorder"); the ad facade is off too.
void UseRecorderSettings();

} // namespace Ostrel::testing
