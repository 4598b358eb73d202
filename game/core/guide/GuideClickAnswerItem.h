// The answer hint of the first chat level: each time its object becomes
// active, the pointing image starts at topLocalPos, waits ShowTime seconds
// of game time, slides its local y to bottomLocalPos.y over 0.5 s, waits
// 1 s, then hides the object and sends EventID::OnGuideClickAnswerItemHiddle.
// Hiding the object stops a running sequence (no event then). The loop
// around it (show after 5 s, again 2 s after each hide, never after the
// first answer) belongs to the chat panel.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace Corbell::Game {

class GuideClickAnswerItem : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<GuideClickAnswerItem>& f);

    Engine::RectTransform* guideImg() const { return GuideImg.Get(); }
    bool isPlaying() const { return m_Sequence.IsActive(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Stop();

    Engine::Handle<Engine::RectTransform> GuideImg;
    Engine::Vector3 topLocalPos{0, 0, 0};
    Engine::Vector3 bottomLocalPos{0, 0, 0};
    float ShowTime = 1.0f;
    Engine::Sequence m_Sequence;
};

} // namespace Corbell::Game
