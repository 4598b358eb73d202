// App order: three app icons stand in the top row; after a count-down they
// fly into shuffled bottom slots, and the player drags them back into the
// top row in the order first shown. Won with the drop that completes the
// order; there is no loss.
//
//   start           remember the answer (each top slot's icon image), give
//                   each icon a bottom slot drawn at random (it stays where it
//                   is on screen until the count-down ends)
//   gate opens      a real-time timer shows 2, 1, 0 once a second; after
//                   m_CountDownTime seconds the label hides, the icons fly
//                   into their slots in 1 s, and 1 s later the input mask hides
//   each drop       the top row checked; a match sends OnPassSmallGame
//
// An icon's image name is the name of its image's sprite; icons with the same
// image are interchangeable. Scene objects for scripts: "Top0".."Top2",
// "Bottom0".."Bottom2", and the icons under them.
#pragma once

#include <string>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "game/minigames/SmallGameMgrBase.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

class AppCorrectOrderManager : public SmallGameMgrBase {
public:
    static constexpr float kFlySeconds = 1.0f;
    static constexpr float kSettleSeconds = 1.0f;

    AppCorrectOrderManager() = default;
    AppCorrectOrderManager(const AppCorrectOrderManager& other)
        : SmallGameMgrBase(other), TopGrid(other.TopGrid), BottomGrid(other.BottomGrid), imgList(other.imgList),
          m_CountDownText(other.m_CountDownText), m_CountDownTime(other.m_CountDownTime), m_MaskImg(other.m_MaskImg),
          m_DragCue(other.m_DragCue) {}
    static void DeclareFields(Engine::FieldList<AppCorrectOrderManager>& f);

    bool IsSuccess() const;
    void OnMoveItemSuccessMethod(int key, const Ostrel::Args& args);
    void OnSmallGameTipsShowFinishedCallBack(int key, const Ostrel::Args& args) override;
    // The image name of the first child of `slot`; "" when it has none.
    static std::string ImageNameOfFirstChild(const Engine::RectTransform* slot);

    std::vector<Engine::Handle<Engine::RectTransform>> TopGrid;
    std::vector<std::string> gridChildName;
    std::vector<Engine::Handle<Engine::RectTransform>> BottomGrid;
    std::vector<Engine::Handle<Engine::Image>> imgList;
    Engine::Handle<Engine::Text> m_CountDownText;
    int m_CountDownTime = 3;
    Engine::Handle<Engine::SceneObject> m_MaskImg;
    // The cue shown once the icons have flown down: put them back in order.
    Engine::Handle<Engine::SceneObject> m_DragCue;
    int m_TimerID = -1;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Shuffle();
    void OnCountDownTick(int tick);
    Engine::Routine FlyDown();
    void CancelCountDown();
    bool m_Listening = false;
};

} // namespace Corbell::Game
