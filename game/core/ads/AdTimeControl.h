// The two pop-ad positions and their waits.
//
//   AdTimeControl::S().StartPopAd();          // the next offer of both positions
//   AdTimeControl::S().AddPositionTime(1, -10); // adapt position 1, start its next offer
//
// Position 1 offers PowerUp, then SummonPowerUp, and so on; position 2
// SummonGiant, then SummonReinforcements. The first offer of a position
// waits its start value (60 s, 40 s); every later one waits the adapted
// value, kept between its floor and ceiling (90..120 s, 40..60 s). A
// position other than 1 or 2 is ignored. Nothing in the game calls this
// yet. Main thread only.
#pragma once

#include <map>

#include "framework/foundation/core/Singleton.h"
#include "game/core/ads/AdType.h"

namespace Corbell::Game {

class AdTimeControl : public Ostrel::TSingleton<AdTimeControl> {
public:
    void StartPopAd();
    void StartPostion1Ad();
    void StartPostion2Ad();
    void AddPositionTime(int Pos, int time);

    // The current value of a position in each map (0 for an unknown position).
    static int AdTime(int pos) { return Value(m_AdTimeDic, pos); }
    static int AdTimeStart(int pos) { return Value(m_AdTimeDicStart, pos); }

    int ShowPopTime = 30;
    int _1PostionID = 1;
    int _2PostionID = 1;

    // Fills the four maps with their start values.
    void OnSingletonInit() override;

private:
    static int Value(const std::map<int, int>& map, int pos) {
        auto it = map.find(pos);
        return it == map.end() ? 0 : it->second;
    }
    void StartPositionAd(int pos, int& turn, AdType first, AdType second);

    static inline std::map<int, int> m_AdTimeDic{{1, 60}, {2, 40}};
    static inline std::map<int, int> m_AdTimeDicStart{{1, 90}, {2, 40}};
    static inline std::map<int, int> m_AdTimeDiclimitMin{{1, 90}, {2, 40}};
    static inline std::map<int, int> m_AdTimeDiclimitMax{{1, 120}, {2, 60}};
};

} // namespace Corbell::Game
