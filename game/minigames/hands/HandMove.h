// A pointing hand placed in a mini-game scene: it walks its path (the
// children of movePos, in child order) again and again until the player does
// the step it shows, then hides for good. The preference key
// "GuideAnimatioLevel" + GuideName remembers that: 1 (or missing) still to
// show, 0 done, so the next visit deactivates the hand at start.
//
// Dismissed by the first press anywhere, or with isNextWithDone only by
// NextHandGuide (34) carrying its own GuideName. A dismissed hand may pop in
// nextHandMove (scale 0 -> 1 after 0.5 s). Main thread only.
//
// Segment time: world distance / (screen width + height in pixels) / speed x 10
// seconds; isFlash jumps 1 / speed apart instead. A pass is followed by 1 s
// of game time before the next.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "platform/assets/Sprite.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/graphics/PolylineRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace Corbell::Game {

enum class HnadImg : int { Skeletal = 0, Wipe = 1 };
ENGINE_ENUM_NAMES(HnadImg, {HnadImg::Skeletal, "Skeletal"}, {HnadImg::Wipe, "Wipe"})

class HandMove : public Engine::Component {
public:
    static constexpr const char* kKeyPrefix = "GuideAnimatioLevel";
    static constexpr const char* kTapAnimation = "animation3";

    HandMove() = default;
    HandMove(const HandMove& other);
    static void DeclareFields(Engine::FieldList<HandMove>& f);

    // Listener of NextHandGuide: param[0] is the guide name.
    void NextHandGuide(int key, const Ostrel::Args& param);
    // Builds one pass of the hand over `pos`; it plays at once.
    Engine::Sequence MoveToPos(float speed, const std::vector<Engine::Handle<Engine::SceneObject>>& pos);

    bool IsRunning() const { return m_ShowHandMoveRoutine.IsRunning(); }
    const std::string& key() const { return m_GuideAnimatioName; }

    std::string m_GuideAnimatioName;
    Engine::Handle<Engine::SceneObject> movePos;
    std::vector<Engine::Handle<Engine::SceneObject>> m_HandMovePathList;
    HnadImg m_HnadImg = HnadImg::Skeletal;
    float m_HandMoveSpeed = 10.0f;
    std::string GuideName;
    bool isSmooth = true;
    bool isReClick = false;
    bool isFlash = false;
    Engine::Handle<Engine::SceneObject> nextHandMove;
    bool isNextWithDone = false;
    bool isLine = false;
    // A UI or scene skeleton; any component that is a skeleton serves.
    Engine::Handle<Engine::Component> m_HandSkeleton;
    float m_SingleMoveTime = 0.0f;
    float m_TotalMoveTime = 0.0f;
    Engine::Handle<Engine::PolylineRenderer> m_LineRender;
    Engine::Handle<Engine::Image> m_HandImg;
    std::vector<Engine::AssetRef<Engine::Sprite>> m_HandImgs;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Routine ShowHandMoveTutorial();
    void Dismiss();
    void PlayTap();
    void SetSkeletonEnabled(bool on);
    void ResetLine();

    Engine::RoutineHandle m_ShowHandMoveRoutine;
    Engine::Sequence m_Pass;
    bool m_Listening = false;
};

} // namespace Corbell::Game
