/*
 * Drives the background music through the audio manager: PlayBgMusic stores the id it gets in the
 * shared AudioUnitID::MUSIC_BGID, and stop, pause and resume act on that id. The playing flag
 * records the last request, so it changes even when there is no audio manager.
 */
#include "game/core/assets/MusicMgr.h"

#include "framework/resources/AudioMgr.h"
#include "framework/tables/TDConstTable.h"
#include "game/core/base/ConstType.h"
#include "game/core/base/ScreenAdjustMgr.h"

namespace Corbell::Game {

void MusicMgr::PlayBgMusic() {
    m_IsBgMusicPlaying = true;
    Ostrel::AudioMgr* audio = Ostrel::AudioMgr::S();
    if (audio == nullptr) return;
    AudioUnitID::MUSIC_BGID = audio->PlayBg(Ostrel::TDConstTable::QueryString(ConstType::MUSIC_BG, ""), true, Ostrel::Run<int>(), -1);
    // Needs the id assigned on the line before, so it has to follow PlayBg.
    audio->SetVolume(AudioUnitID::MUSIC_BGID, 0.0f);
}

void MusicMgr::StopBgMusic() {
    m_IsBgMusicPlaying = false;
    if (Ostrel::AudioMgr* audio = Ostrel::AudioMgr::S()) audio->Stop(AudioUnitID::MUSIC_BGID);
}

void MusicMgr::PauseBgMusic() {
    m_IsBgMusicPlaying = false;
    if (Ostrel::AudioMgr* audio = Ostrel::AudioMgr::S()) audio->Pause(AudioUnitID::MUSIC_BGID);
}

void MusicMgr::ResumeBgMusic() {
    m_IsBgMusicPlaying = true;
    if (Ostrel::AudioMgr* audio = Ostrel::AudioMgr::S()) audio->Resume(AudioUnitID::MUSIC_BGID);
}

} // namespace Corbell::Game
