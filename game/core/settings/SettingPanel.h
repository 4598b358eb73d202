// The settings screen (UIID::SettingPanel, "GamePanels/SettingPanel/SettingPanel"),
// opened on top from the chat panel and the level map: sound and music
// (the audio manager's switches), the notification switch ("TuiSongKey",
// 1 on, default 1), the two policy pages and the log-out confirmation.
// The switches take effect at once; nothing is saved at close.
#pragma once

#include <memory>
#include <string>

#include "framework/ui/AbstractAnimPanel.h"
#include "platform/assets/Sprite.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"

namespace Corbell::Game {

// Holds widget handles, sprites and one key, but no copy of the switch values. The audio manager
// and the preferences own those, so a change made elsewhere shows up only after the matching
// update method runs.
class SettingPanel : public Ostrel::AbstractAnimPanel {
public:
    static constexpr const char* kTuiSongKey = "TuiSongKey";

    SettingPanel() = default;
    // Copies the base part only. The handles start empty and m_TuiSongKey returns to its default,
    // so the fields must be filled before OnUIInit, which would otherwise find no widget to attach
    // to.
    SettingPanel(const SettingPanel& other) : AbstractAnimPanel(other) {}
    static void DeclareFields(Engine::FieldList<SettingPanel>& f);

    // Flips the current state rather than setting one, so two calls cancel out.
    void OnSoundValueChangedMethod();
    void OnMusicValueChangedMethod();
    // Only reads the audio manager, so it can be called for a redraw without changing the sound.
    void UpdateSoundBtnShow();
    void UpdateMusicBtnShow();
    // Takes the value after the change, and both saves and draws it.
    void OnTuiSongValueChangeMethod(bool isOn);
    void OnPrivateBtnClick();
    void OnUserBtnClick();
    void OnLogOutBtnClick();
    void OnCloseBtnClick();
    void OnClickAgeTips() {}

    Engine::Toggle* tuiSongToggle() const { return m_TuiSongToggle.Get(); }
    Engine::Image* musicBg() const { return m_MusicToggleBgImage.Get(); }
    Engine::Image* musicOn() const { return m_MusicToggleIconImage.Get(); }
    Engine::Image* musicOff() const { return m_MusicToggleIconImageOff.Get(); }
    Engine::Image* soundBg() const { return m_SoundToggleBgImage.Get(); }
    Engine::Image* soundOn() const { return m_SoundToggleIconImage.Get(); }
    Engine::Image* soundOff() const { return m_SoundToggleIconImageOff.Get(); }
    Engine::Image* tuiSongBg() const { return m_TuiSongToggleBgImage.Get(); }
    // A shared pointer keeps the sprite alive while the caller holds it; the image getters return
    // raw pointers that do not.
    std::shared_ptr<Engine::Sprite> onBg() const { return m_ToggleOnBgImg.Get(); }
    std::shared_ptr<Engine::Sprite> offBg() const { return m_ToggleOffBgImg.Get(); }

protected:
    void OnUIInit() override;

private:
    void ShowSwitch(Engine::Image* bg, Engine::Image* on, Engine::Image* off, bool isOn) const;

    Engine::Handle<Engine::Button> m_PrivateBtn;
    Engine::Handle<Engine::Button> m_UserBtn;
    Engine::Handle<Engine::Button> m_LogOutBtn;
    Engine::Handle<Engine::Button> m_CloseBtn;
    Engine::Handle<Engine::Button> m_MusicToggle;
    Engine::Handle<Engine::Button> m_SoundToggle;
    Engine::Handle<Engine::Toggle> m_TuiSongToggle;
    // Background, on icon and off icon form one set per switch, passed to ShowSwitch in that
    // order.
    Engine::Handle<Engine::Image> m_MusicToggleBgImage;
    Engine::Handle<Engine::Image> m_MusicToggleIconImage;
    Engine::Handle<Engine::Image> m_MusicToggleIconImageOff;
    Engine::Handle<Engine::Image> m_SoundToggleBgImage;
    Engine::Handle<Engine::Image> m_SoundToggleIconImage;
    Engine::Handle<Engine::Image> m_SoundToggleIconImageOff;
    Engine::Handle<Engine::Image> m_TuiSongToggleBgImage;
    Engine::Handle<Engine::Image> m_TuiSongToggleIconImage;
    Engine::Handle<Engine::Image> m_TuiSongIconImageOff;
    // One pair of backgrounds serves all three switches.
    Engine::AssetRef<Engine::Sprite> m_ToggleOnBgImg;
    Engine::AssetRef<Engine::Sprite> m_ToggleOffBgImg;
    Engine::AssetRef<Engine::Sprite> m_ToggleOnIcon;
    Engine::AssetRef<Engine::Sprite> m_ToggleOffIcon;
    Engine::Handle<Engine::Button> m_BtnAgeTips;
    // Reading and writing must use this same member, or the player's choice would not be found at
    // the next start.
    std::string m_TuiSongKey = kTuiSongKey;
};

} // namespace Corbell::Game
