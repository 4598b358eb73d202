// Flips between two pages: the front folds to zero width, then the back
// unfolds; the pages then swap so the next flip runs the other way.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Ease.h"

namespace Ostrel {

class FlipAnim : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<FlipAnim>& f);

    // 0.3 s with the library's default easing.
    void FlipPage();
    void FlipPage(Engine::Ease ease, float duration);

    Engine::Handle<Engine::Transform> m_FrontPage;
    Engine::Handle<Engine::Transform> m_BackPage;
};

} // namespace Ostrel
