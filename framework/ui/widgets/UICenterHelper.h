// Centres an image and a text side by side by their preferred widths.
#pragma once

#include "platform/ui/UI.h"

namespace Ostrel {

class UICenterHelper {
public:
    // The pair [image][offset][text] centred on x = 0 of their parent.
    static void CenterImageWithText(Engine::Image* img, Engine::Text* text, float offset);
    // The same for two texts.
    static void CenterTextWithText(Engine::Text* textOne, Engine::Text* textTwo, float offset);
};

} // namespace Ostrel
