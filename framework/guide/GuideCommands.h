// The framework's guide commands.
//
//   DelayCommand:seconds      ends its step after that many seconds of game time
//   ButtonCommand:#n          ends its step when the button on the found node is clicked
//   EventPauseCommand         freezes every panel while it runs; never ends its step
//   PlayAudioCommand:name,end plays a sound once; with `end` set, ends its step
//                             when the sound has played to its end
//   ButtonHackCommand:#n      freezes every panel and lets a press on the found
//                             node through: pressed and released on it, the
//                             step ends first, then the node gets its click
//   OpenPanelCommand:Type,Member  opens that panel (a member of a registered
//                             32-bit enum, e.g. "Ostrel.EngineUI") and ends
//                             its step at once, opened or not
#pragma once

#include <memory>
#include <string>

#include "framework/guide/GuideCore.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Selectable.h"

namespace Ostrel {

class DelayCommand : public AbstractGuideCommand {
public:
    ~DelayCommand() override;
    void SetParam(const Args& pv) override;
    float delay() const { return m_Delay; }

protected:
    void OnStart() override;
    void OnFinish(bool forceClean) override;

private:
    void CancelTimer();
    void OnTimer(int tick);

    float m_Delay = 0.0f;
    int m_Timer = -1;
};

class ButtonCommand : public AbstractGuideCommand {
public:
    ~ButtonCommand() override;
    void SetParam(const Args& pv) override;

protected:
    void OnStart() override;
    void OnFinish(bool forceClean) override;

private:
    void Release();
    void OnClick();

    std::shared_ptr<IUINodeFinder> m_Finder;
    Engine::Handle<Engine::Button> m_TargetButton;
    int m_ListenerID = -1;
};

// Freezing is the UI manager's one top-panel mask: any unfreeze ends every freeze.
void FreezeAllPanels(bool freeze);

class EventPauseCommand : public AbstractGuideCommand {
protected:
    void OnStart() override { FreezeAllPanels(true); }
    void OnFinish(bool) override { FreezeAllPanels(false); }
};

class PlayAudioCommand : public AbstractGuideCommand {
public:
    ~PlayAudioCommand() override;
    void SetParam(const Args& pv) override;
    int audioID() const { return m_AudioID; }

protected:
    void OnStart() override;
    void OnFinish(bool forceClean) override;

private:
    void OnSoundEnd(int id);
    void StopSound();

    std::string m_AudioName;
    bool m_FinishStep = false;
    int m_AudioID = -1;
};

// The press-through family: all panels frozen, a press on the target let
// through. Each frame a press of the primary pointer on the target is noted
// (and sent to it as a pointer-down); its release goes to OnRelease. The hit
// test casts through the target's nearest raycaster even while freezing has
// disabled it, and looks at the results from the last to the first; the
// first one that Counts decides. While the target is gone the panels are
// unfrozen (nobody is stuck behind them) and FindTarget is asked again each
// frame; they freeze again once it is back.
class PressThroughCommand : public AbstractGuideCommand {
public:
    ~PressThroughCommand() override;
    Engine::SceneObject* target() const { return m_TargetButton.Get(); }

protected:
    // Freezes the panels and watches `target` (null: watches for its return).
    void Watch(Engine::SceneObject* target);
    void StopWatching();
    void OnFinish(bool forceClean) override;

    virtual Engine::SceneObject* FindTarget() = 0;
    // Whether a ray-cast result counts as a press on the target (default:
    // the target itself or a node below it).
    virtual bool Counts(Engine::SceneObject* hit);
    // A noted press released; `onTarget` tells where.
    virtual void OnRelease(Engine::SceneObject* target, Engine::Vector2 screen, bool onTarget) = 0;
    bool IsPointerOn(Engine::SceneObject* target, Engine::Vector2 screen);
    static void SendClick(Engine::SceneObject* target, Engine::Vector2 screen);
    bool hasDown() const { return m_HasDown; }

    Engine::Handle<Engine::SceneObject> m_TargetButton;

private:
    void OnUpdate();
    void Freeze(bool freeze);

    bool m_HasDown = false;
    bool m_Watching = false;
    bool m_Frozen = false;
};

class ButtonHackCommand : public PressThroughCommand {
public:
    void SetParam(const Args& pv) override;

protected:
    void OnStart() override;
    Engine::SceneObject* FindTarget() override;
    // The step ends first (the panels unfreeze), then the target gets its click.
    void OnRelease(Engine::SceneObject* target, Engine::Vector2 screen, bool onTarget) override;

private:
    std::shared_ptr<IUINodeFinder> m_Finder;
};

class OpenPanelCommand : public AbstractGuideCommand {
public:
    void SetParam(const Args& pv) override;
    int uiID() const { return m_UIID; }

protected:
    void OnStart() override;

private:
    std::string m_TypeName;
    std::string m_EnumName;
    int m_UIID = -1;
};

} // namespace Ostrel
