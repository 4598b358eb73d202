#include "framework/foundation/core/Args.h"

namespace Ostrel {

const Args EmptyArgs{};

} // namespace Ostrel
