// The framework's callback types.
//
//   Run<>        no arguments
//   Run<T>       one argument
//   Run<T, K>    two arguments (and more where a caller needs them)
//
// Each is a chain of delegates (see Delegate.h): it may hold several targets;
// `+=` appends one, `-=` takes out the last equal one (same function on the
// same object), and invoking calls them in the order they were added.
//
//   Ostrel::Run<int> onTick = Ostrel::Run<int>(this, &Ticker::OnTick);
//   onTick += [](int n) { ... };
//   if (onTick) onTick(3);
#pragma once

#include "framework/foundation/core/Delegate.h"

namespace Ostrel {

template <typename... Ts>
using Run = MulticastDelegate<void(Ts...)>;

} // namespace Ostrel
