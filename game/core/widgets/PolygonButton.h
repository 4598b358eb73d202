// PolygonButton: a button that reacts only where its image is opaque (alpha
// at least 0.1) and greys while pressed (0.5, 0.5, 0.5, 1; white again on
// release). A click runs onClick when set.
#pragma once

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"
#include "platform/ui/EventData.h"

namespace Engine {
class Image;
}

namespace Corbell::Game {

class PolygonButton : public Engine::Component,
                      public Engine::IPointerClickHandler,
                      public Engine::IPointerDownHandler,
                      public Engine::IPointerUpHandler {
public:
    static constexpr float kAlphaThreshold = 0.1f;

    void OnPointerClick(Engine::PointerEventData& e) override;
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    Engine::Image* image() const { return m_Image.Get(); }

    std::function<void()> onClick;

protected:
    void Start() override;

private:
    Engine::Handle<Engine::Image> m_Image;
};

} // namespace Corbell::Game
