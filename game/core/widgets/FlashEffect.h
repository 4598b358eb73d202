// FlashEffect: a one-shot flash placed where a template has an effect that
// plays and ends (a sparkle, a burst). Each time its object is shown it
// grows from `m_StartScale` to `m_EndScale` of its own size while its
// pictures (UI graphics and world sprites, its own and its children's)
// fade out over `m_Duration` seconds of game time, then it hides itself
// and is ready to play again. Hidden early, it is put back as it was.
#pragma once

#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

namespace Corbell::Game {

class FlashEffect : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<FlashEffect>& f);

    float m_Duration = 0.6f;
    float m_StartScale = 0.6f;
    float m_EndScale = 1.3f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Restore();

    bool m_Known = false;
    Engine::Vector3 m_Scale{1, 1, 1};
    std::vector<std::pair<Engine::Handle<Engine::Graphic>, float>> m_Alphas;
    std::vector<std::pair<Engine::Handle<Engine::SpriteRenderer>, float>> m_SpriteAlphas;
    Engine::Sequence m_Play;
};

} // namespace Corbell::Game
