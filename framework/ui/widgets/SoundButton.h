// A button that plays a click sound after its click.
#pragma once

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

class SoundButton : public Engine::Button {
public:
    static void DeclareFields(Engine::FieldList<SoundButton>& f);

    // The button's own click, then the click sound.
    void OnPointerClick(Engine::PointerEventData& e) override;

    // The sound a click plays now ("" for none).
    std::string ClickSoundName() const;

    static const std::string& defaultClickSound() { return s_defaultClickSound; }
    static void defaultClickSound(std::string v) { s_defaultClickSound = std::move(v); }
    static bool enableSoundButton() { return s_EnableSoundButton; }
    static void enableSoundButton(bool v) { s_EnableSoundButton = v; }
    bool isSoundEnable() const { return m_IsSoundEnable; }
    void isSoundEnable(bool v) { m_IsSoundEnable = v; }

    bool m_IsSoundEnable = true;
    std::string m_ClickSound;
    bool m_UseDefaultSound = true;

private:
    static inline bool s_EnableSoundButton = true;
    static inline std::string s_defaultClickSound;
};

} // namespace Ostrel
