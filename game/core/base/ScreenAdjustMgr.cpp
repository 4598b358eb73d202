/*
 * Stores the screen's shape class and side ratio from a width and a height.
 */
#include "game/core/base/ScreenAdjustMgr.h"

#include "platform/ui/Screen.h"

namespace Corbell::Game {

void ScreenAdjustMgr::SetScreenType() { SetScreenType(Engine::Screen::width(), Engine::Screen::height()); }

void ScreenAdjustMgr::SetScreenType(int width, int height) {
    if (width <= 0 || height <= 0) {
        m_ScreenType = ScreenType::Normal;
        WedthHeightRatio = 1.0f;
        return;
    }
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Either orientation counts: 1080 x 2340 gives 2.17 and IPhoneX, while 1920 x 1080 gives 1.78
    // and Normal.
    m_ScreenType = (h / w >= JudgeVaule || w / h >= JudgeVaule) ? ScreenType::IPhoneX : ScreenType::Normal;
    WedthHeightRatio = w / h > 1.0f ? w / h : h / w;
}

} // namespace Corbell::Game
