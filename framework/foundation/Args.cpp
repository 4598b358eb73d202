#include "framework/foundation/Args.h"

namespace Ostrel {

const Args EmptyArgs{};

} // namespace Ostrel
