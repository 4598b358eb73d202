#include "framework/guide/GuideTriggers.h"

namespace Ostrel {

ENGINE_REGISTER_CLASS(EmptyTrigger, ITrigger);

} // namespace Ostrel
