// A press-and-hold repeat button: while the pointer stays down on an
// interactable button, clickAction fires at once and then after waits of
// 0.7, 0.45, 0.2 and from then on 0.1 seconds of game time. Releasing sets
// the interval back to 0.95; a button that stops being interactable ends
// the repeats at the next step. A loop ends at its next step once its press
// was let go, even when the button is held again by then: one press, one
// loop.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/EventData.h"

#include <functional>

namespace Engine {
class Button;
}

namespace Corbell::Game {

class ButtonClickStay : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
public:
    static constexpr float kStartInterval = 0.95f;
    static void DeclareFields(Engine::FieldList<ButtonClickStay>& f);

    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;

    bool click = false;
    float interval = kStartInterval;
    std::function<void()> clickAction;

protected:
    void Start() override;

private:
    bool Interactable() const;
    Engine::Routine Repeat(int press);

    Engine::Handle<Engine::Button> btn;
    int m_Press = 0; // counts the presses: a loop repeats only its own
};

} // namespace Corbell::Game
