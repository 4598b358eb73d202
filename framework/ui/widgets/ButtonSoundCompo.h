// Gives any button on its object a click sound.
#pragma once

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

class ButtonSoundCompo : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<ButtonSoundCompo>& f);

    // soundName, else SoundButton's default click sound, else "".
    std::string ClickSoundName() const;

    std::string soundName;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnClick();
    int m_ListenerId = 0;
    Engine::Handle<Engine::Button> m_Button;
};

} // namespace Ostrel
