/*
 * Both kinds share one writer: Milestone picks the Taichi25 call name, the other kind Taichi30,
 * and the currency is fixed to USD.
 */
#include "framework/services/revenue/FirebaseValueEvents.h"

#include "platform/sdk/SdkRecord.h"

namespace Ostrel {

void SendFirebaseValueEvent(FirebaseValueKind kind, const std::string& name, double value) {
    const char* call = kind == FirebaseValueKind::Milestone ? "CustomEventWithTaichi25" : "CustomEventWithTaichi30";
    Engine::SdkRecord::Write("analytics", "firebase", call, name, {{"value", value}, {"currency", "USD"}});
}

} // namespace Ostrel
