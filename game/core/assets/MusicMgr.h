// Starts, stops, pauses and resumes the background music: the constant
// table's MUSIC_BG clip on the audio manager's music unit. The music starts
// at volume 0; whoever wants it heard raises the unit's volume.
#pragma once

#include "framework/foundation/core/Singleton.h"

namespace Corbell::Game {

class MusicMgr : public Ostrel::TSingleton<MusicMgr> {
public:
    void PlayBgMusic();
    void StopBgMusic();
    void PauseBgMusic();
    void ResumeBgMusic();
    bool isBgMusicPlaying() const { return m_IsBgMusicPlaying; }

private:
    bool m_IsBgMusicPlaying = false;
};

} // namespace Corbell::Game
