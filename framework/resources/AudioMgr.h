// The audio manager: one music track and any number of sounds, each named
// by a resource name, and the player's sound and music switches.
//
//   int id = AudioMgr::S()->PlaySound("Resources/Audio/click", false, Run<int>(), -1);
//   AudioMgr::S()->PlayBg("Resources/Audio/theme", true, Run<int>(), -1);
//   AudioMgr::S()->Pause(id);  AudioMgr::S()->Resume(id);  AudioMgr::S()->Stop(id);
//   AudioMgr::S()->isSoundEnable(false);   // stored under "sound_state_key_1087"
//
// Every play runs on an AudioUnit: a pooled record with its own loader, an
// audio source on the manager's object and a real-time finish timer (clip
// length + 0.2 s), known to callers by an id that is never handed out
// twice. The finish timer runs whatever the switches say, so a muted sound
// still finishes. The music unit is the manager's own and never pooled.
//
// A component singleton on "[Tools]/AudioMgr". Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/foundation/core/Cacheable.h"
#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/Run.h"
#include "framework/resources/ResDefine.h"
#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Handle.h"

namespace Ostrel {

class AudioMgr : public TMonoSingleton<AudioMgr> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::AudioMgr;
    static constexpr const char* SOUND_STATE_RECORD_KEY = "sound_state_key_1087";
    static constexpr const char* MUSIC_STATE_RECORD_KEY = "music_state_key_1088";

    class AudioUnit : public ICacheAble, public ICacheType {
    public:
        AudioUnit() = default;
        ~AudioUnit() override;
        AudioUnit(const AudioUnit&) = delete;
        AudioUnit& operator=(const AudioUnit&) = delete;

        static AudioUnit* Allocate();
        static AudioUnit* GetAudioUnitByID(int id);
        static int activeCount() { return static_cast<int>(Map().size()); }

        void SetAudio(Engine::SceneObject* root, const std::string& name, bool loop, bool isEnable);
        void PlayShoot();
        void Pause();
        void Resume();
        void Stop() { Release(); }
        void SetVolume(float volume);
        void SetPitch(float pitch);
        void SetOnFinishListener(Run<int> l) { m_OnFinishListener = std::move(l); }
        void SetOnStopListener(Run<int> l) { m_OnStopListener = std::move(l); }
        void customEventID(int value) { m_CustomEventID = value; }
        void usedCache(bool value) { m_UsedCache = value; }

        static float GetAudioClipLength(const std::shared_ptr<Engine::AudioClip>& clip);
        // Stops the unit and gives it back to the pool. Inside a callback of
        // the unit (or while a `Hold` is alive) it is cleaned at once but
        // given back only when the outermost hold ends, so the code that
        // called out can still read it.
        void Release();

        // Keeps a pooled unit alive for the scope: a release within waits for
        // the end of the scope.
        class Hold {
        public:
            explicit Hold(AudioUnit* unit) : m_Unit(unit) { ++m_Unit->m_HoldDepth; }
            ~Hold();
            Hold(const Hold&) = delete;
            Hold& operator=(const Hold&) = delete;

        private:
            AudioUnit* m_Unit;
        };

        int id() const { return m_ID; }
        const std::string& audioName() const { return m_Name; }
        Engine::AudioSource* audioSource() const { return m_Source.Get(); }
        int playCount() const { return m_PlayCount; }
        bool usedCache() const { return m_UsedCache; }
        int customEventID() const { return m_CustomEventID; }
        bool isPause() const { return m_IsPause; }

        // ICacheAble / ICacheType
        void OnCacheReset() override { CleanResources(); }
        bool cacheFlag() const override { return m_IsCache; }
        void cacheFlag(bool value) override { m_IsCache = value; }
        void Recycle2Cache() override;

        static void RegisterActiveAudioUnit(AudioUnit* unit);
        static void UnRegisterActiveAudioUnit(AudioUnit* unit);
        // Forgets every active unit without calling anyone (world reset).
        static void ForgetAll();

    private:
        static std::unordered_map<int, AudioUnit*>& Map();
        void CleanResources();
        void OnResLoadFinish(bool result, IRes* res);
        void PlayAudioClip();
        void PostFinishTimer();
        void OnSoundPlayFinish(int tick);
        void OnResumeTimeTick(int tick);

        static inline int s_NextID = 0;
        int m_ID = -1;
        ResLoader* m_Loader = nullptr;
        Engine::Handle<Engine::AudioSource> m_Source;
        std::string m_Name;
        bool m_IsLoop = false;
        std::shared_ptr<Engine::AudioClip> m_AudioClip;
        int m_TimeItemID = -1;
        bool m_UsedCache = true;
        bool m_IsCache = false;
        Run<int> m_OnFinishListener;
        Run<int> m_OnStopListener;
        bool m_IsPause = false;
        float m_LeftDelayTime = -1.0f;
        int m_PlayCount = 0;
        int m_CustomEventID = -1;
        int m_HoldDepth = 0;
        bool m_RecyclePending = false;
    };

    AudioMgr() = default;
    ~AudioMgr() override;

    void OnSingletonInit() override;

    bool isSoundEnable() const { return m_IsSoundEnable; }
    void isSoundEnable(bool value);
    bool isMusicEnable() const { return m_IsMusicEnable; }
    void isMusicEnable(bool value);
    int maxPlaySoundCount() const { return m_MaxPlaySoundCount; }
    void maxPlaySoundCount(int value);

    int PlayBg(const std::string& name, bool loop, Run<int> callBack, int customEventID);
    int PlaySound(const std::string& name, bool loop, Run<int> callBack, int customEventID);
    int PlaySoundShoot(const std::string& name);
    int PlaySoundSingleton(const std::string& name, bool replace);
    bool Pause(int id);
    bool Resume(int id);
    bool Stop(int id);
    bool SetVolume(int id, float volume);
    bool SetPitch(int id, float pitch);
    bool SetOnFinishListener(int id, Run<int> l);
    int GetBGID() const;
    void OnSingleAudioFinish(int id);

    AudioUnit* mainUnit() const { return m_MainUnit.get(); }

private:
    int PlaySingleNew(const std::string& name);

    int m_MaxCacheSoundCount = 5;
    int m_MaxPlaySoundCount = -1;
    std::unique_ptr<AudioUnit> m_MainUnit;
    std::map<std::string, AudioUnit*> m_SingletonSoundMap;
    bool m_IsSoundEnable = true;
    bool m_IsMusicEnable = true;
};

// A list of clips with lookup by name, a random pick and ordering by the
// number at the end of the clip's name.
class AudioClipData {
public:
    using ClipPtr = std::shared_ptr<Engine::AudioClip>;

    std::vector<ClipPtr>* audioClipList() { return m_AudioClips.get(); }
    bool isEmpty() const { return !m_AudioClips || m_AudioClips->empty(); }
    void SetClips(std::vector<ClipPtr> clips);

    void AddAudioClip(const ClipPtr& clip);
    void ClearAllData();
    // Logs an error for each second clip of one name (the first is kept).
    void BuildMap();
    ClipPtr Find(const std::string& clipName);
    // Null outside the list.
    ClipPtr GetAudioClip(int index) const;
    // Null for an empty list.
    ClipPtr GetRandomClip() const;
    // Numbered names by their number; names without a number after them, in
    // their old order (a stable sort).
    void SortAsFileName();

    // Negative when a goes first, 0 when equal, positive after. A strict
    // weak order: names without a number rank after every numbered name.
    static int AudioClipComparor(const ClipPtr& a, const ClipPtr& b);
    // The decimal number after the last '_'; -1 when there is none or the
    // text after it is not a whole decimal number.
    static int GetNumFromFileName(const std::string& fileName);

private:
    std::unique_ptr<std::vector<ClipPtr>> m_AudioClips;
    std::unique_ptr<std::map<std::string, ClipPtr>> m_AudioMap;
};

} // namespace Ostrel
