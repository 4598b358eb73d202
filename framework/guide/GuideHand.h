// The pointing hand of the guides.
//
//   GuideHandCommand:#n[,close[,x|y|z]]   opens GuideHandPanel over the node
//       found by #n (plus the offset); ends its step on OnWorldHandBeClick;
//       closes the panel at its finish when `close` (default true) is set or
//       the step is withdrawn.
//
// GuideHandPanel follows its target each frame: when the target's x or y
// moved, the hand is placed on it (plus the offset) and bobs by m_MoveToPos
// over 1 s, restarting without end. A press away from the target (which the
// guide does not let through) makes the hand bounce.
#pragma once

#include <memory>
#include <string>

#include "framework/guide/GuideCore.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Ostrel {

class GuideHandPanel : public AbstractPanel {
public:
    GuideHandPanel() = default;
    GuideHandPanel(const GuideHandPanel& other)
        : AbstractPanel(other), m_HandImage(other.m_HandImage), m_Button(other.m_Button) {}
    static void DeclareFields(Engine::FieldList<GuideHandPanel>& f);

    Engine::RectTransform* handImage() const { return m_HandImage.Get(); }
    Engine::Button* button() const { return m_Button.Get(); }
    Engine::Transform* target() const { return m_Target.Get(); }
    Engine::Vector3 GetHandPos() const;
    // How often a press away from the target made the hand bounce.
    int nudges() const { return m_Nudges; }

    using AbstractPanel::OnPanelOpen;

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Args& args) override;
    void Update() override;

private:
    void UpdateHand();
    void OnClick();
    // A press away from the target (the guide lets only the target through)
    // gets an answer: the hand bounces to show where to tap.
    void NudgeOnMissedPress();

    Engine::Handle<Engine::RectTransform> m_HandImage;
    Engine::Handle<Engine::Button> m_Button;
    Engine::Handle<Engine::Transform> m_Target;
    Engine::Vector3 m_OffsetPos{0, 0, 0};
    Engine::Vector3 m_MoveToPos{0, 15, 0};
    Engine::Vector3 m_OldPos{0, 0, 0};
    bool m_Placed = false; // a target at the world origin is placed too
    int m_Nudges = 0;
    Engine::Tween m_Nudge;
};

class GuideHandCommand : public AbstractGuideCommand {
public:
    ~GuideHandCommand() override;
    void SetParam(const Args& pv) override;
    bool needClose() const { return m_NeedClose; }
    Engine::Vector3 offset() const { return m_Offset; }

protected:
    void OnStart() override;
    void OnFinish(bool forceClean) override;

private:
    void OnHandClick(int key, const Args& param);
    void StopListening();

    std::shared_ptr<IUINodeFinder> m_Finder;
    bool m_NeedClose = true;
    Engine::Vector3 m_Offset{0, 0, 0};
    bool m_Listening = false;
};

// The skeletal-animation form of the hand, kept for tables written for it:
//   SkeletalHandCommand:#n[,close[,offset[,move[,animation[,button]]]]]
// It only looks its node up (warning when there is none) and never ends its
// step. No factory registers it, so a table naming it fails to load the step.
class SkeletalHandCommand : public AbstractGuideCommand {
public:
    void SetParam(const Args& pv) override;
    bool needClose() const { return m_NeedClose; }
    Engine::Vector3 offset() const { return m_Offset; }
    Engine::Vector3 moveToPos() const { return m_MoveToPos; }
    const std::string& skeletalAnimName() const { return m_SkeletalAnimName; }
    bool showGuideBtn() const { return m_ShowGuideBtn; }

protected:
    void OnStart() override;

private:
    std::shared_ptr<IUINodeFinder> m_Finder;
    bool m_NeedClose = true;
    Engine::Vector3 m_Offset{0, 0, 0};
    Engine::Vector3 m_MoveToPos{0, 0, 0};
    std::string m_SkeletalAnimName;
    bool m_ShowGuideBtn = false;
};

} // namespace Ostrel
