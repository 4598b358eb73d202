// The mediation stand-in's ads drawn on screen: one overlay canvas, kept
// across scene loads, in front of every UI band for drawing and taps.
//
//   "MediationScreen"                 the overlay (inactive while no ad shows)
//     "Ad-<unit id>"                  one ad
//       full-screen kinds and splash: "Backdrop", "Card" (a tap is a click,
//       with the advert's "Picture", "Title", "Line" and call to action
//       "Hint"), "Details", "AdTag", "Countdown", "Skip", "Close"
//       banners and mixed views: a rectangle at the ad's dp position and
//       size (a tap is a click) with the advert's "Icon", name ("Label"),
//       "Line" and call to action "Hint", and an "AdTag" in its corner
//
// Each ad shows one of a few made-up adverts (a picture, a line and a call
// to action), in rotation. A player sees what a real ad shows: the unit,
// network and eCPM stay in the stand-in's records, and only show on screen
// (in "Details", and in a banner's line) while the installed figures query
// answers true (the game's debug mode).
//
// dp become pixels as dp x screen dpi / 160, from the top-left corner.
// The stand-in calls Sync once a frame, on the main thread, with what is on
// screen; the buttons call back into the stand-in (TapAd, TapClose).
#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/sdk/MediationStandIn.h"
#include "platform/sdk/MediationStandIn.h"

namespace Engine {

class SceneObject;

class MediationScreen {
public:
    // In front of every UI band (the top band starts at 10000010, float
    // messages at 20000001).
    static constexpr int kSortingOrder = 30000000;

    // Whether the ads show their unit, network and eCPM on screen; none
    // installed: never. Read when an ad is built.
    using FiguresQuery = bool (*)();
    static void InstallFiguresQuery(FiguresQuery query);
    static bool ShowsFigures();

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
