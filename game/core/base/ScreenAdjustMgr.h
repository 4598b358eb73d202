// Classifies the screen shape: IPhoneX when the long side is at least
// JudgeVaule (2) times the short side, else Normal.
#pragma once

#include "framework/foundation/core/Singleton.h"

namespace Corbell::Game {

enum class ScreenType : int { None = 0, Normal = 1, IPhoneX = 2 };

class ScreenAdjustMgr : public Ostrel::TSingleton<ScreenAdjustMgr> {
public:
    void OnSingletonInit() override {
        if (m_ScreenType == ScreenType::None) SetScreenType();
    }
    void Init() {}
    // From the screen's size in pixels.
    void SetScreenType();
    // The classification of a w x h screen (kept; a zero side counts as Normal).
    void SetScreenType(int width, int height);
    ScreenType GetScreenType() {
        if (m_ScreenType == ScreenType::None) SetScreenType();
        return m_ScreenType;
    }
    // The long side over the short side.
    float GetWedthHeightRatio() const { return WedthHeightRatio; }

    float WedthHeightRatio = 0.0f;
    float JudgeVaule = 2.0f;

private:
    ScreenType m_ScreenType = ScreenType::None;
};

// The sound id of the playing background music (written by MusicMgr).
struct AudioUnitID {
    static inline int MUSIC_BGID = 0;
    static inline int MUSIC_MONSTERBATTLE = 0;
};

} // namespace Corbell::Game
