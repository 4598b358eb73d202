// Twinkling stars: images whose alpha fades out and in, endlessly at random
// pace, once, or in a repeating burst.
#pragma once

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

class StarAnim : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<StarAnim>& f);

    // Each star: fade in over 0.2..0.5 s, out over 0.5..1 s, after 1 s.
    void ShowOnce();
    // Forever: each star fades in over 0.2..0.3 s and out over 0.5..0.6 s
    // after 0.8 s; then 1.8 s pause. Stops with the component's object.
    void ShowLoop();

    std::vector<Engine::Handle<Engine::Image>> m_Stars;
    bool m_IsAutoPlay = true;

protected:
    void Awake() override;

private:
    Engine::Routine Loop();
};

} // namespace Ostrel
