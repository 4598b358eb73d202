/*
 * Exposes the colour list to the field system under the name "colors", in its stored order.
 */
#include "framework/ui/widgets/ColorConfig.h"

#include "framework/foundation/core/Run.h"
#include "framework/foundation/runtime/Timer.h"

namespace Ostrel {

void ColorConfig::DeclareFields(Engine::FieldList<ColorConfig>& f) { f.Add("colors", &ColorConfig::colors); }

} // namespace Ostrel

ENGINE_REGISTER_FIELDS(Ostrel::ColorConfig)
