// Animation stand-ins: clips with a length and events, a legacy clip player
// (`Animation`) and a state player (`Animator`). Nothing is drawn: they keep
// time, normalised time and events, driven by the engine's game clock in
// their Update (speed 0 holds a frame).
//
//     auto* anim = go->AddComponent<Engine::Animation>();
//     auto clip = std::make_shared<Engine::AnimationClip>("Open", 0.5f);
//     anim->AddClip(clip);
//     anim->Play("Open");
//     (*anim)["Open"]->normalizedTime(0.5f);
//
// Animation events call a method by name: every component on the object
// that implements IAnimationEventReceiver gets OnAnimationEvent(name) when
// the clip's time passes the event's time (an event at the clip's end fires
// when the clip reaches it).
#pragma once

#include "platform/engine/Component.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
};

class AnimationClip {
public:
    AnimationClip(std::string name, float length) : m_Name(std::move(name)), m_Length(length > 0 ? length : 0) {}
    const std::string& name() const { return m_Name; }
    float length() const { return m_Length; }
    bool loop = false;

    void AddEvent(AnimationEvent e) { m_Events.push_back(std::move(e)); }
    const std::vector<AnimationEvent>& events() const { return m_Events; }

private:
    std::string m_Name;
    float m_Length;
    std::vector<AnimationEvent> m_Events;
};

class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& functionName) = 0;
};

// The play state of one clip in an Animation.
class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<AnimationClip> clip) : m_Clip(std::move(clip)) {}
    const std::string& name() const { return m_Clip->name(); }
    AnimationClip* clip() const { return m_Clip.get(); }
    float length() const { return m_Clip->length(); }
    float speed() const { return m_Speed; }
    void speed(float v) { m_Speed = v; }
    float time() const { return m_Time; }
    void time(float v) { m_Time = v; }
    float normalizedTime() const { return length() > 0 ? m_Time / length() : 0.0f; }
    void normalizedTime(float v) { m_Time = v * length(); }
    bool enabled = false;

private:
    std::shared_ptr<AnimationClip> m_Clip;
    float m_Speed = 1.0f;
    float m_Time = 0.0f;
};

// Legacy clip player: one playing clip at a time.
class Animation : public Component {
public:
    Animation() = default;
    Animation(const Animation& other);

    void AddClip(std::shared_ptr<AnimationClip> clip);
    AnimationClip* GetClip(const std::string& name) const;
    // Starts the clip from its start; false when there is no such clip.
    bool Play(const std::string& name);
    void Stop();
    bool isPlaying() const { return m_Playing != nullptr; }
    bool IsPlaying(const std::string& name) const { return m_Playing != nullptr && m_Playing->name() == name; }
    // The clip's state, or null.
    AnimationState* operator[](const std::string& name) const;

    // Advances the playing clip by `dt` (Update does it with the game delta).
    void Step(float dt);

protected:
    void Update() override;

private:
    std::map<std::string, std::unique_ptr<AnimationState>> m_States;
    AnimationState* m_Playing = nullptr;
};

// State player: named states (each a clip) on layers, with playback mode
// for showing a sampled pose.
class Animator : public Component {
public:
    Animator() = default;
    Animator(const Animator& other);

    void AddState(std::shared_ptr<AnimationClip> clip, int layer = 0);
    // Plays `stateName` on `layer` from `normalizedTime` (negative: from the start).
    bool Play(const std::string& stateName, int layer = -1, float normalizedTime = -1.0f);
    void StartPlayback() { m_Playback = true; }
    void StopPlayback() { m_Playback = false; }
    bool isInPlayback() const { return m_Playback; }
    float speed = 1.0f;

    struct StateInfo {
        std::string name;
        float normalizedTime = 0.0f;
        float length = 0.0f;
    };
    // The playing state of a layer (empty name when none).
    StateInfo GetCurrentAnimatorStateInfo(int layer) const;

    // Advances every layer by `dt` unless in playback mode.
    void Step(float dt);

protected:
    void Update() override;

private:
    struct Layer {
        std::map<std::string, std::shared_ptr<AnimationClip>> states;
        std::shared_ptr<AnimationClip> current;
        float time = 0.0f;
    };
    Layer* LayerAt(int layer, bool create);
    std::map<int, Layer> m_Layers;
    bool m_Playback = false;
};

} // namespace Engine
