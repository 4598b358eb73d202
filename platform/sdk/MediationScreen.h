// The mediation stand-in's ads drawn on screen: one overlay canvas, kept
// across scene loads, in front of every UI band for drawing and taps.
//
//   "MediationScreen"                 the overlay (inactive while no ad shows)
//     "Ad-<unit id>"                  one ad
//       full-screen kinds and splash: "Backdrop", "Card" (a tap is a click,
//       with "Title", "Details", "Hint"), "Countdown", "Skip", "Close"
//       banners and mixed views: a rectangle at the ad's dp position and
//       size (a tap is a click) with its "Label"
//
// dp become pixels as dp x screen dpi / 160, from the top-left corner.
// The stand-in calls Sync once a frame, on the main thread, with what is on
// screen; the buttons call back into the stand-in (TapAd, TapClose).
#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/sdk/Mediation.h"

namespace Engine {

class SceneObject;

class MediationScreen {
public:
    // In front of every UI band (the top band starts at 10000010, float
    // messages at 20000001).
    static constexpr int kSortingOrder = 30000000;

    // Builds, updates and removes the drawn ads to match `ads`.
    static void Sync(const std::vector<MediationScreenAd>& ads);
    // The overlay, null before the first ad showed (or after a world reset).
    static SceneObject* Root();
    // The object of one ad on screen, null when it is not drawn.
    static SceneObject* AdObject(const std::string& unitId);

    // A banner's or mixed view's rectangle in screen pixels from the
    // top-left corner: x, y, width, height.
    static Rect PixelRectOf(const MediationScreenAd& ad);
};

} // namespace Engine
