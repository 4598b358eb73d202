/*
 * Alternates two offers at each pop-ad position and hands PopAdMgr the kind and its wait. One map
 * holds the wait of the next offer, another the wait that later offers return to, and two more
 * bound the latter.
 */
#include "game/core/ads/AdTimeControl.h"

#include "game/core/ads/PopAdMgr.h"

namespace Corbell::Game {

void AdTimeControl::OnSingletonInit() {
    m_AdTimeDic = {{1, 60}, {2, 40}};
    m_AdTimeDicStart = {{1, 90}, {2, 40}};
    m_AdTimeDiclimitMin = {{1, 90}, {2, 40}};
    m_AdTimeDiclimitMax = {{1, 120}, {2, 60}};
}

void AdTimeControl::StartPopAd() {
    StartPostion1Ad();
    StartPostion2Ad();
}

void AdTimeControl::StartPostion1Ad() { StartPositionAd(1, _1PostionID, AdType::PowerUp, AdType::SummonPowerUp); }

void AdTimeControl::StartPostion2Ad() {
    StartPositionAd(2, _2PostionID, AdType::SummonGiant, AdType::SummonReinforcements);
}

// Position 1 passes on 60 the first time, then 90, because the next wait is refilled after use.
// The turn runs 1, 2, 1.
void AdTimeControl::StartPositionAd(int pos, int& turn, AdType first, AdType second) {
    const AdType type = turn == 1 ? first : second;
    PopAdMgr::S().AwakePopAd(type, m_AdTimeDic[pos]);
    m_AdTimeDic[pos] = m_AdTimeDicStart[pos];
    ++turn;
    if (turn > 2) turn = 1;
}

void AdTimeControl::AddPositionTime(int Pos, int time) {
    if (Pos != 1 && Pos != 2) return;
    // For position 1 at 90, adding 20 gives 110, while adding -10 gives 80 and is raised to 90.
    // Both maps take the result, so the offer started below already waits it.
    int value = m_AdTimeDicStart[Pos] + time;
    if (value >= m_AdTimeDiclimitMax[Pos]) value = m_AdTimeDiclimitMax[Pos];
    if (value <= m_AdTimeDiclimitMin[Pos]) value = m_AdTimeDiclimitMin[Pos];
    m_AdTimeDicStart[Pos] = value;
    m_AdTimeDic[Pos] = value;
    if (Pos == 1) StartPostion1Ad();
    else StartPostion2Ad();
}

} // namespace Corbell::Game
