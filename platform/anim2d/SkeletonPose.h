// SkeletonPose: one skeleton as it stands now: the skin it wears and what
// each slot shows. AnimationTracks: the clips playing on it, by track.
//
// A slot shows a picture by name: the worn skin's picture of that name for
// the slot, else the default skin's, else nothing. Changing the skin looks
// every slot's name up again. The rest pose is each slot's rest picture and
// colour (the skeleton has no bones: slots keep their rest placement).
//
// Tracks: SetAnimation(track, name, loop) starts a clip on a track (the one
// there before is replaced); Update(seconds) advances every track and tells
// each play's listeners each time its clip has run its length (every loop,
// or once); Apply(pose) makes the slots show what the clips' keys say at
// their current times, lower tracks first. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim2d/SkeletonDefinition.h"

namespace Engine {

class SkeletonPose {
public:
    struct SlotState {
        std::string pictureName; // "" shows nothing
        SlotPicturePtr picture;  // null when the name finds nothing
        Color color = Color::white();
    };

    // A pose of `definition` (never null) in its rest pose, wearing the default skin.
    explicit SkeletonPose(SkeletonDefinitionPtr definition);

    const SkeletonDefinition& definition() const { return *m_Definition; }
    const SkeletonDefinitionPtr& definitionPtr() const { return m_Definition; }

    // Null wears the default skin alone.
    const SkinSetPtr& skin() const { return m_Skin; }
    void skin(SkinSetPtr value);
    // The definition's skin of that name; false (logged) when there is none.
    bool SetSkin(std::string_view name);

    int SlotIndexOf(std::string_view name) const { return m_Definition->SlotIndexOf(name); }
    const std::vector<SlotState>& slots() const { return m_Slots; }
    // The worn skin's picture, else the default skin's; null.
    SlotPicturePtr ResolvePicture(int slotIndex, std::string_view name) const;
    // Shows the picture of that name on the slot ("" hides it); false for a
    // slot index out of range.
    bool ShowPicture(int slotIndex, std::string name);

    // Every slot back to its rest picture and colour.
    void ResetSlotsPose();
    // The whole skeleton back to rest (with no bones, the slots).
    void ResetPose() { ResetSlotsPose(); }

private:
    SkeletonDefinitionPtr m_Definition;
    SkinSetPtr m_Skin;
    std::vector<SlotState> m_Slots;
};

class TrackPlay {
public:
    using Listener = std::function<void(TrackPlay&)>;

    int track() const { return m_Track; }
    const std::string& clipName() const { return m_Clip.name; }
    float duration() const { return m_Clip.duration; }
    bool loop() const { return m_Loop; }
    // Seconds since the clip started on its track.
    float time() const { return m_Time; }
    // How many times the clip has run its length.
    int completions() const { return m_Completions; }
    // Called each time the clip has run its length; a listener that throws
    // is logged and the others still run.
    void OnCompleted(Listener listener) { m_Listeners.push_back(std::move(listener)); }

private:
    friend class AnimationTracks;
    int m_Track = 0;
    ClipDefinition m_Clip; // a copy: the play never reads a definition changed later
    bool m_Loop = false;
    float m_Time = 0;
    int m_Completions = 0;
    std::vector<Listener> m_Listeners;
};

using TrackPlayPtr = std::shared_ptr<TrackPlay>;

class AnimationTracks {
public:
    // The most times one Update tells a play's listeners its clip completed;
    // runs beyond that (a clip far shorter than the step) are counted, logged
    // and not told.
    static constexpr int kMaxCompletionsPerUpdate = 1000;

    explicit AnimationTracks(SkeletonDefinitionPtr definition) : m_Definition(std::move(definition)) {}

    // Null (logged) for a clip the definition lacks or a negative track.
    TrackPlayPtr SetAnimation(int track, std::string_view name, bool loop);
    // Null when nothing plays on the track.
    TrackPlayPtr GetCurrent(int track) const;
    void ClearTrack(int track) { m_Tracks.erase(track); }
    void ClearTracks() { m_Tracks.clear(); }

    float timeScale() const { return m_TimeScale; }
    void timeScale(float value) { m_TimeScale = value; }

    // Advances every track by seconds x timeScale and tells the listeners of
    // each completed run. A listener may start another clip on its track.
    void Update(float seconds);
    void Apply(SkeletonPose& pose) const;

private:
    SkeletonDefinitionPtr m_Definition;
    std::map<int, TrackPlayPtr> m_Tracks;
    float m_TimeScale = 1.0f;
};

} // namespace Engine
