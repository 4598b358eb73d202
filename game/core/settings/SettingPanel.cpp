/*
 * Connects the settings widgets to the state behind them and keeps their pictures in step. Sound
 * and music live in the audio manager: a click flips its flag, then the picture is drawn from the
 * flag read back. The notification switch lives in preferences, and its change handler both stores
 * and draws the value. All three draw through ShowSwitch. Listeners are attached before the stored
 * notification value is applied, because that change has to reach the handler.
 */
#include "game/core/settings/SettingPanel.h"

#include "framework/foundation/core/Log.h"
#include "framework/resources/AudioMgr.h"
#include "game/core/base/UIID.h"
#include "game/core/levels/BetweenLevels.h"
#include "game/core/settings/PolicyConfig.h"
#include "platform/engine/Application.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/SceneObject.h"
#include "platform/prefs/Prefs.h"

namespace Corbell::Game {

void SettingPanel::DeclareFields(Engine::FieldList<SettingPanel>& f) {
    f.Inherit<Ostrel::AbstractAnimPanel>();
    // The preference key is declared along with the widgets, so it is a field and not a fixed
    // constant. The code reads m_TuiSongKey, not kTuiSongKey.
    f.Add("m_PrivateBtn", &SettingPanel::m_PrivateBtn)
        .Add("m_UserBtn", &SettingPanel::m_UserBtn)
        .Add("m_LogOutBtn", &SettingPanel::m_LogOutBtn)
        .Add("m_CloseBtn", &SettingPanel::m_CloseBtn)
        .Add("m_MusicToggle", &SettingPanel::m_MusicToggle)
        .Add("m_SoundToggle", &SettingPanel::m_SoundToggle)
        .Add("m_TuiSongToggle", &SettingPanel::m_TuiSongToggle)
        .Add("m_MusicToggleBgImage", &SettingPanel::m_MusicToggleBgImage)
        .Add("m_MusicToggleIconImage", &SettingPanel::m_MusicToggleIconImage)
        .Add("m_MusicToggleIconImageOff", &SettingPanel::m_MusicToggleIconImageOff)
        .Add("m_SoundToggleBgImage", &SettingPanel::m_SoundToggleBgImage)
        .Add("m_SoundToggleIconImage", &SettingPanel::m_SoundToggleIconImage)
        .Add("m_SoundToggleIconImageOff", &SettingPanel::m_SoundToggleIconImageOff)
        .Add("m_TuiSongToggleBgImage", &SettingPanel::m_TuiSongToggleBgImage)
        .Add("m_TuiSongToggleIconImage", &SettingPanel::m_TuiSongToggleIconImage)
        .Add("m_TuiSongIconImageOff", &SettingPanel::m_TuiSongIconImageOff)
        .Add("m_ToggleOnBgImg", &SettingPanel::m_ToggleOnBgImg)
        .Add("m_ToggleOffBgImg", &SettingPanel::m_ToggleOffBgImg)
        .Add("m_ToggleOnIcon", &SettingPanel::m_ToggleOnIcon)
        .Add("m_ToggleOffIcon", &SettingPanel::m_ToggleOffIcon)
        .Add("m_BtnAgeTips", &SettingPanel::m_BtnAgeTips)
        .Add("m_TuiSongKey", &SettingPanel::m_TuiSongKey);
}

void SettingPanel::OnUIInit() {
    AbstractAnimPanel::OnUIInit();
    if (auto* b = m_PrivateBtn.Get()) b->onClick().AddListener(this, &SettingPanel::OnPrivateBtnClick);
    if (auto* b = m_UserBtn.Get()) b->onClick().AddListener(this, &SettingPanel::OnUserBtnClick);
    if (auto* b = m_LogOutBtn.Get()) b->onClick().AddListener(this, &SettingPanel::OnLogOutBtnClick);
    if (auto* b = m_CloseBtn.Get()) b->onClick().AddListener(this, &SettingPanel::OnCloseBtnClick);
    if (auto* b = m_BtnAgeTips.Get()) b->onClick().AddListener(this, &SettingPanel::OnClickAgeTips);
    // Music and sound are plain buttons whose click carries no value, so their handlers flip the
    // current state. The notification switch is a real toggle and passes its new value.
    if (auto* b = m_MusicToggle.Get()) b->onClick().AddListener(this, &SettingPanel::OnMusicValueChangedMethod);
    if (auto* b = m_SoundToggle.Get()) b->onClick().AddListener(this, &SettingPanel::OnSoundValueChangedMethod);
    if (auto* t = m_TuiSongToggle.Get())
        t->onValueChanged().AddListener(this, &SettingPanel::OnTuiSongValueChangeMethod);
    // No click has happened yet, so the first pictures of these two switches have to be drawn
    // here.
    UpdateSoundBtnShow();
    UpdateMusicBtnShow();
    // Runs the handler only when the value really changes, so a first run
    // writes no key.
    if (auto* t = m_TuiSongToggle.Get()) t->isOn(Engine::Prefs::GetInt(m_TuiSongKey, 1) == 1);
}

// Draws one switch from three optional parts. With isOn true the background takes the on sprite,
// the on icon is active and the off icon is not; false reverses all three. A null part is skipped
// and the others are still drawn.
void SettingPanel::ShowSwitch(Engine::Image* bg, Engine::Image* on, Engine::Image* off, bool isOn) const {
    if (bg != nullptr) bg->sprite(isOn ? m_ToggleOnBgImg.Get() : m_ToggleOffBgImg.Get());
    if (on != nullptr) on->sceneObject()->SetActive(isOn);
    if (off != nullptr) off->sceneObject()->SetActive(!isOn);
}

void SettingPanel::OnSoundValueChangedMethod() {
    // Without an audio manager nothing is flipped, and the redraw shows the switch as on.
    if (Ostrel::AudioMgr* audio = Ostrel::AudioMgr::S()) audio->isSoundEnable(!audio->isSoundEnable());
    UpdateSoundBtnShow();
}

void SettingPanel::OnMusicValueChangedMethod() {
    if (Ostrel::AudioMgr* audio = Ostrel::AudioMgr::S()) audio->isMusicEnable(!audio->isMusicEnable());
    // Must follow the flip, since it reads the flag again instead of being given the new value.
    UpdateMusicBtnShow();
}

void SettingPanel::UpdateSoundBtnShow() {
    Ostrel::AudioMgr* audio = Ostrel::AudioMgr::S();
    // A missing audio manager counts as on. The null test stands first in the condition, so the
    // flag is read only from an existing manager.
    ShowSwitch(m_SoundToggleBgImage.Get(), m_SoundToggleIconImage.Get(), m_SoundToggleIconImageOff.Get(),
               audio == nullptr || audio->isSoundEnable());
}

void SettingPanel::UpdateMusicBtnShow() {
    Ostrel::AudioMgr* audio = Ostrel::AudioMgr::S();
    ShowSwitch(m_MusicToggleBgImage.Get(), m_MusicToggleIconImage.Get(), m_MusicToggleIconImageOff.Get(),
               audio == nullptr || audio->isMusicEnable());
}

void SettingPanel::OnTuiSongValueChangeMethod(bool isOn) {
    // Stores 1 or 0 to match the comparison with 1 in OnUIInit, where any other stored number
    // reads as off.
    Engine::Prefs::SetInt(m_TuiSongKey, isOn ? 1 : 0);
    ShowSwitch(m_TuiSongToggleBgImage.Get(), m_TuiSongToggleIconImage.Get(), m_TuiSongIconImageOff.Get(), isOn);
}

void SettingPanel::OnPrivateBtnClick() {
    const std::string url = PolicyConfig::PrivacyUrl();
    Engine::LogSink::Error("URL:" + url);
    Engine::Application::OpenURL(url);
}

void SettingPanel::OnUserBtnClick() { Engine::Application::OpenURL(PolicyConfig::UserUrl()); }

// Nothing is erased at this point; the wipe and the quit happen in LogOutConfirmPanel once the
// player confirms.
void SettingPanel::OnLogOutBtnClick() { BetweenLevels::OpenTopPanel(UIID::LogoutConfirmPanel); }

void SettingPanel::OnCloseBtnClick() { CloseSelfPanel(); }

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::SettingPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::SettingPanel)
