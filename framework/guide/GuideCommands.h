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

class ButtonHackCommand : public AbstractGuideCommand {
public:
    ~ButtonHackCommand() override;
    void SetParam(const Args& pv) override;
    Engine::SceneObject* target() const { return m_TargetButton.Get(); }

    // Whether the pointer at `screen` hits `target` or a node below it, by a
    // direct ray cast through the nearest raycaster (frozen or not).
    static bool IsPointerOn(Engine::SceneObject* target, Engine::Vector2 screen);

protected:
    void OnStart() override;
    void OnFinish(bool forceClean) override;

private:
    void OnUpdate();
    void StopWatching();

    std::shared_ptr<IUINodeFinder> m_Finder;
    Engine::Handle<Engine::SceneObject> m_TargetButton;
    bool m_HasDown = false;
    bool m_Watching = false;
    bool m_Frozen = false;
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
