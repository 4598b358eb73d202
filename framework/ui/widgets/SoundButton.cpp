/*
 * Adds click sounds to buttons in two ways. SoundButton overrides the click itself, while
 * ButtonSoundCompo listens to the onClick event of a Button on its own object between OnEnable and
 * OnDisable. Both pick a name through their ClickSoundName and hand it to PlayClickSound, which
 * does nothing for an empty name or without an audio manager.
 */
#include "framework/ui/widgets/SoundButton.h"

#include "framework/foundation/core/Run.h"
#include "framework/resources/AudioMgr.h"
#include "framework/ui/widgets/ButtonSoundCompo.h"

namespace Ostrel {

namespace {

// Plays a click sound once through the audio manager (no loop, no callback).
void PlayClickSound(const std::string& name) {
    if (name.empty()) return;
    if (AudioMgr* audio = AudioMgr::S()) audio->PlaySound(name, false, Run<int>(), -1);
}

} // namespace

void SoundButton::DeclareFields(Engine::FieldList<SoundButton>& f) {
    f.Inherit<Engine::Button>();
    f.Add("m_IsSoundEnable", &SoundButton::m_IsSoundEnable)
        .Add("m_ClickSound", &SoundButton::m_ClickSound)
        .Add("m_UseDefaultSound", &SoundButton::m_UseDefaultSound);
}

std::string SoundButton::ClickSoundName() const {
    // Either switch, this button's or the shared one, silences the click; after that the button's
    // own sound wins over the default.
    if (!m_IsSoundEnable || !s_EnableSoundButton) return {};
    if (!m_ClickSound.empty()) return m_ClickSound;
    if (m_UseDefaultSound) return s_defaultClickSound;
    return {};
}

void SoundButton::OnPointerClick(Engine::PointerEventData& e) {
    // The name is looked up after the base click, so a setting changed during that click already
    // applies to its sound.
    Engine::Button::OnPointerClick(e);
    PlayClickSound(ClickSoundName());
}

void ButtonSoundCompo::DeclareFields(Engine::FieldList<ButtonSoundCompo>& f) {
    f.Add("soundName", &ButtonSoundCompo::soundName);
}

std::string ButtonSoundCompo::ClickSoundName() const {
    return soundName.empty() ? SoundButton::defaultClickSound() : soundName;
}

void ButtonSoundCompo::OnEnable() {
    Engine::Button* button = GetComponent<Engine::Button>();
    if (!button) return;
    // Remembered so that OnDisable removes the listener from the same button it was added to.
    m_Button = button;
    // The lambda holds a handle, not a raw this, so a call after the component is gone does
    // nothing.
    m_ListenerId = button->onClick().AddListener([self = Engine::Handle<ButtonSoundCompo>(this)] {
        if (ButtonSoundCompo* p = self.Get()) p->OnClick();
    });
}

void ButtonSoundCompo::OnDisable() {
    if (Engine::Button* button = m_Button.Get(); button && m_ListenerId) button->onClick().RemoveListener(m_ListenerId);
    m_ListenerId = 0;
    m_Button = nullptr;
}

void ButtonSoundCompo::OnClick() { PlayClickSound(ClickSoundName()); }

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::SoundButton)
ENGINE_REGISTER_FIELDS(Ostrel::SoundButton)
ENGINE_REGISTER_COMPONENT(Ostrel::ButtonSoundCompo)
ENGINE_REGISTER_FIELDS(Ostrel::ButtonSoundCompo)
