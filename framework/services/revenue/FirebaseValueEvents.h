// Where the revenue trackers hand their value events to Firebase analytics.
//
// Seam, to be replaced by the Firebase manager's own calls
// (FirebaseMgr::CustomEventWithTaichi25 for milestones, ...Taichi30 for the
// running revenue) once that manager is in the tree: until then the event is
// written as a "firebase" line of the SDK record ("sdk/analytics.jsonl"),
// which is what those calls record as well.
#pragma once

#include <string>

namespace Ostrel {

enum class FirebaseValueKind { Milestone, Revenue };

// Logs `name` with the standard value parameter `value` and currency "USD".
void SendFirebaseValueEvent(FirebaseValueKind kind, const std::string& name, double value);

} // namespace Ostrel
