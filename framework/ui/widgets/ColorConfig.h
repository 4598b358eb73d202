// A data asset of colours that other code indexes.
#pragma once

#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

class ColorConfig {
public:
    static void DeclareFields(Engine::FieldList<ColorConfig>& f);
    std::vector<Engine::Color> colors;
};

} // namespace Ostrel
