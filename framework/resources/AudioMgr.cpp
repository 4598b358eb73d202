// Sections: AudioUnit | AudioMgr | AudioClipData
#include "framework/resources/AudioMgr.h"

#include <algorithm>
#include <charconv>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/ObjectPool.h"
#include "framework/foundation/util/RandomHelper.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/resources/ResLoader.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

using AudioUnit = AudioMgr::AudioUnit;

namespace {
// Nothing reads this constant; its initialiser registers the listener during static
// initialisation, so that a world reset runs ForgetAll.
const int s_ForgetOnReset = Engine::World::AddResetListener([] { AudioUnit::ForgetAll(); });
}

// ---- AudioUnit --------------------------------------------------------------------------------

std::unordered_map<int, AudioUnit*>& AudioUnit::Map() {
    // A function-local static is built on first use, so the map is ready even for code that runs
    // during static initialisation.
    static std::unordered_map<int, AudioUnit*> map;
    return map;
}

AudioUnit::~AudioUnit() { UnRegisterActiveAudioUnit(this); }

AudioUnit* AudioUnit::Allocate() { return ObjectPool<AudioUnit>::S().Allocate(); }

// A caller may hold a stale id. A stopped or finished unit is out of the map, so the answer is
// null and not some later play.
AudioUnit* AudioUnit::GetAudioUnitByID(int id) {
    auto it = Map().find(id);
    return it == Map().end() ? nullptr : it->second;
}

void AudioUnit::RegisterActiveAudioUnit(AudioUnit* unit) {
    // The counter is raised before use, so the first id is 1 and each registration gets a new one.
    // -1 stays free to mean an inactive unit.
    unit->m_ID = ++s_NextID;
    Map()[unit->m_ID] = unit;
}

void AudioUnit::UnRegisterActiveAudioUnit(AudioUnit* unit) {
    if (unit->m_ID >= 0) {
        auto it = Map().find(unit->m_ID);
        if (it != Map().end() && it->second == unit) Map().erase(it);
    }
    unit->m_ID = -1;
}

void AudioUnit::ForgetAll() {
    // The engine objects, the timer and the loaders of the old world are gone:
    // drop the references without calling back into them.
    auto map = std::move(Map());
    // The units are walked in a map moved aside. The standard leaves the content of a moved-from
    // map unspecified, hence the clear.
    Map().clear();
    for (auto& [id, unit] : map) {
        // With the id gone, ~AudioUnit has nothing to unregister. CleanResources is not used here
        // because it would call the stop listener, the timer and the loader.
        unit->m_ID = -1;
        unit->m_Loader = nullptr;
        unit->m_TimeItemID = -1;
        unit->m_OnFinishListener = {};
        unit->m_OnStopListener = {};
        unit->m_AudioClip.reset();
        unit->m_Name.clear();
        // Pooled units in use belong to no one else; the music unit is its manager's.
        if (unit->m_UsedCache) delete unit;
    }
}

float AudioUnit::GetAudioClipLength(const std::shared_ptr<Engine::AudioClip>& clip) {
    // A clip of 1.3 s gives 1.5 s; a null clip gives 0.2 s.
    return (clip ? clip->length() : 0.0f) + 0.2f;
}

// Holds nest by count: only the last one to end gives the unit back, and only if a release was
// asked for meanwhile.
AudioUnit::Hold::~Hold() {
    if (--m_Unit->m_HoldDepth > 0 || !m_Unit->m_RecyclePending) return;
    // Cleared before the recycling, since the unit may no longer exist after it.
    m_Unit->m_RecyclePending = false;
    m_Unit->Recycle2Cache();
}

// Starts a new play on this unit: get a source, clean up the old play, register under a new id,
// then queue and load. An empty name, or the name already set, leaves the current play as it is.
// The hold keeps the unit readable if a callback releases it during these steps.
void AudioUnit::SetAudio(Engine::SceneObject* root, const std::string& name, bool loop, bool isEnable) {
    if (name.empty() || name == m_Name) return;
    Hold hold(this);
    if (!m_Source && root != nullptr) {
        Engine::AudioSource* source = root->AddComponent<Engine::AudioSource>();
        // The switch is applied only when the source is created. The source then stays with the
        // unit from play to play.
        if (!isEnable) source->enabled(false);
        m_Source = source;
    }
    ResLoader* oldLoader = m_Loader;
    // Hidden from CleanResources, which would recycle it at once; the old loader is given back
    // only after the new name has been queued.
    m_Loader = nullptr;
    CleanResources();
    RegisterActiveAudioUnit(this);
    // A release or restart changes the id, so comparing it later shows whether a callback has
    // taken the unit over. If it has, this call must leave the unit alone.
    const int myId = m_ID;
    m_Loader = ResLoader::Allocate("AudioUnit", nullptr);
    m_Name = name;
    m_IsLoop = loop;
    const bool queued = m_Loader->Add2Load(name, ResListener(this, &AudioUnit::OnResLoadFinish));
    if (oldLoader != nullptr) oldLoader->Recycle2Cache();
    if (!queued) {
        // No kind takes the name: nothing would ever call back, so give the unit up now.
        Log::e("Audio Res Can Not Be Loaded:" + name);
        if (m_ID == myId) Release();
        return;
    }
    if (m_ID == myId && m_Loader != nullptr) m_Loader->LoadAsync();
}

// Ends the loading phase: a usable clip goes on to PlayAudioClip, while a failed load or an asset
// of another type releases the unit.
void AudioUnit::OnResLoadFinish(bool result, IRes* res) {
    Hold hold(this);
    if (result && res != nullptr) {
        auto clip = Engine::AssetCast<Engine::AudioClip>(res->asset());
        if (clip) {
            m_AudioClip = std::move(clip);
            PlayAudioClip();
            return;
        }
        Log::e("Asset Is Invalid AudioClip:" + m_Name);
    }
    Release();
}

// This timer, not the audio source, decides when a play is over. For a looping unit it repeats, so
// a 1.3 s clip reports a finish every 1.5 s; otherwise it fires once.
void AudioUnit::PostFinishTimer() {
    Timer* timer = Timer::S();
    if (timer == nullptr) return;
    m_TimeItemID = timer->Post2Really(Run<int>(this, &AudioUnit::OnSoundPlayFinish), GetAudioClipLength(m_AudioClip), m_IsLoop ? -1 : 1);
}

void AudioUnit::PlayAudioClip() {
    Engine::AudioSource* source = m_Source.Get();
    // There is no source when, for instance, SetAudio got a null root. The unit is then released,
    // since no finish timer would ever end it.
    if (source == nullptr || !m_AudioClip) {
        Release();
        return;
    }
    source->clip(m_AudioClip);
    source->loop(m_IsLoop);
    PostFinishTimer();
    if (source->enabled()) source->Play();
}

// Tells the listener, then sends the event, then releases a unit that does not loop. Both callees
// may stop or restart the unit, so the id is compared after each; otherwise Release could end a
// play that was started inside the callback.
void AudioUnit::OnSoundPlayFinish(int /*tick*/) {
    Hold hold(this);
    const int myId = m_ID;
    ++m_PlayCount;
    if (m_OnFinishListener) m_OnFinishListener(m_ID);
    if (m_ID != myId) return;  // the listener stopped or restarted the unit
    if (m_CustomEventID > 0) EventSystem::S().Send(m_CustomEventID, MakeArgs(this));
    if (m_ID != myId) return;
    if (!m_IsLoop) Release();
}

// Fires once for the time left over by Pause, then puts a looping unit back on its full period.
// With 0.4 s left of a 1.5 s period, the finish comes after 0.4 s and then every 1.5 s.
void AudioUnit::OnResumeTimeTick(int tick) {
    Hold hold(this);
    // This timer has just fired, so its id is dropped before a Release further down could try to
    // cancel it.
    m_TimeItemID = -1;
    const int myId = m_ID;
    OnSoundPlayFinish(tick);
    if (m_ID == myId && m_IsLoop) {
        if (Timer* timer = Timer::S())
            m_TimeItemID = timer->Post2Really(Run<int>(this, &AudioUnit::OnSoundPlayFinish), GetAudioClipLength(m_AudioClip), -1);
    }
}

// Returns the unit to its idle state but keeps the source for the next play. The stop listener has
// to run first, while the id, the name and the map entry still hold: OnSingleAudioFinish finds the
// unit by id and reads its name.
void AudioUnit::CleanResources() {
    if (m_OnStopListener) {
        // A copy is called, so the running callback survives if the member is replaced or cleared
        // meanwhile.
        auto stop = m_OnStopListener;
        stop(m_ID);
    }
    UnRegisterActiveAudioUnit(this);
    m_LeftDelayTime = -1.0f;
    m_PlayCount = 0;
    m_Name.clear();
    m_OnFinishListener = {};
    m_OnStopListener = {};
    m_IsPause = false;
    m_CustomEventID = -1;
    if (m_TimeItemID > 0) {
        if (Timer* timer = Timer::S()) timer->Cancel(m_TimeItemID);
    }
    m_TimeItemID = -1;
    if (Engine::AudioSource* source = m_Source.Get()) {
        if (source->enabled()) source->Stop();
        // The source lets go of the clip, as the unit does below, before the loader that brought
        // it is given back.
        if (source->clip() == m_AudioClip) source->clip(nullptr);
        // Volume and pitch belong to one play; without this the next sound on a reused source
        // would start with the old values.
        source->volume(1.0f);
        source->pitch(1.0f);
    }
    m_AudioClip.reset();
    if (m_Loader != nullptr) {
        ResLoader* loader = m_Loader;
        m_Loader = nullptr;
        loader->Recycle2Cache();
    }
}

// The music unit is only cleaned and waits for the next PlayBg. A pooled unit goes back now or,
// under a hold, when the last hold ends.
void AudioUnit::Release() {
    CleanResources();
    if (!m_UsedCache) return;
    if (m_HoldDepth > 0) m_RecyclePending = true;
    else Recycle2Cache();
}

void AudioUnit::Recycle2Cache() {
    // The handle is copied because a refused unit may be deleted inside Recycle, and its component
    // would then stay on the scene object with no owner. An accepted unit keeps its source.
    Engine::Handle<Engine::AudioSource> source = m_Source;
    if (!ObjectPool<AudioUnit>::S().Recycle(this)) {
        // Refused: this object may be gone already; only the handle is used.
        if (Engine::AudioSource* s = source.Get()) Engine::Object::Destroy(s);
    }
}

// Cancels the finish timer and keeps only the time left: due at 12.5 with the clock at 11.0 leaves
// 1.5 for Resume. With no timer pending the value stays -1 and Resume posts none.
void AudioUnit::Pause() {
    if (m_IsPause) return;
    m_LeftDelayTime = -1.0f;
    if (TimeItem* item = TimeItem::GetTimeItemByID(m_TimeItemID)) {
        if (Timer* timer = Timer::S()) {
            m_LeftDelayTime = item->sortScore() - timer->currentUnScaleTime();
            timer->Cancel(m_TimeItemID);
        }
        m_TimeItemID = -1;
    }
    m_IsPause = true;
    if (Engine::AudioSource* source = m_Source.Get(); source != nullptr && source->enabled()) source->Pause();
}

void AudioUnit::Resume() {
    if (!m_IsPause) return;
    if (m_LeftDelayTime >= 0) {
        if (Timer* timer = Timer::S()) m_TimeItemID = timer->Post2Really(Run<int>(this, &AudioUnit::OnResumeTimeTick), m_LeftDelayTime, 1);
    }
    m_IsPause = false;
    if (Engine::AudioSource* source = m_Source.Get(); source != nullptr && source->enabled()) {
        // Pause skips a disabled source. If it has been enabled since, it is not in the paused
        // state and must be started instead.
        if (source->isPaused()) source->UnPause();
        else source->Play();
    }
}

// Plays the loaded clip once more and restarts the finish timer, so the unit lives until the
// latest shot is over. With a 1.3 s clip, shots at 0 s and 1 s end at 2.5 s, not at 1.5 s. Until
// the clip has loaded it does nothing.
void AudioUnit::PlayShoot() {
    if (!m_AudioClip) return;
    if (m_TimeItemID >= 0) {
        if (Timer* timer = Timer::S()) timer->Cancel(m_TimeItemID);
        m_TimeItemID = -1;
    }
    PostFinishTimer();
    if (Engine::AudioSource* source = m_Source.Get(); source != nullptr && source->enabled()) source->PlayOneShot(m_AudioClip);
}

void AudioUnit::SetVolume(float volume) {
    if (Engine::AudioSource* source = m_Source.Get()) source->volume(volume);
}

void AudioUnit::SetPitch(float pitch) {
    if (Engine::AudioSource* source = m_Source.Get()) source->pitch(pitch);
}

// ---- AudioMgr ---------------------------------------------------------------------------------

AudioMgr::~AudioMgr() {
    if (m_MainUnit) AudioUnit::UnRegisterActiveAudioUnit(m_MainUnit.get());
}

void AudioMgr::OnSingletonInit() {
    // With nothing stored, the default of 1 leaves the switch on.
    m_IsSoundEnable = Engine::Prefs::GetInt(SOUND_STATE_RECORD_KEY, 1) > 0;
    m_IsMusicEnable = Engine::Prefs::GetInt(MUSIC_STATE_RECORD_KEY, 1) > 0;
    ObjectPool<AudioUnit>::S().Init(m_MaxCacheSoundCount, 1);
    AudioUnit* unit = AudioUnit::Allocate();
    // Plain new is good enough here, since usedCache(false) keeps Release from handing the unit to
    // the pool either way.
    if (unit == nullptr) unit = new AudioUnit();
    unit->usedCache(false);
    m_MainUnit.reset(unit);
}

void AudioMgr::isSoundEnable(bool value) {
    if (value == m_IsSoundEnable) return;
    m_IsSoundEnable = value;
    Engine::Prefs::SetInt(SOUND_STATE_RECORD_KEY, value ? 1 : 0);
    Engine::AudioSource* music = m_MainUnit ? m_MainUnit->audioSource() : nullptr;
    // Also reaches the sources kept by idle pooled units, which SetAudio will not adjust when they
    // are used again. The music source is left to its own switch.
    for (Engine::AudioSource* source : sceneObject()->GetComponents<Engine::AudioSource>()) {
        if (source != music) source->enabled(value);
    }
}

void AudioMgr::isMusicEnable(bool value) {
    if (value == m_IsMusicEnable) return;
    m_IsMusicEnable = value;
    Engine::Prefs::SetInt(MUSIC_STATE_RECORD_KEY, value ? 1 : 0);
    if (m_MainUnit) {
        if (Engine::AudioSource* music = m_MainUnit->audioSource()) music->enabled(value);
    }
}

void AudioMgr::maxPlaySoundCount(int value) {
    if (value == m_MaxPlaySoundCount) return;
    m_MaxPlaySoundCount = value;
    if (m_MaxCacheSoundCount < value) m_MaxCacheSoundCount = value;
    // The limit is kept by the pool; PlaySound itself only turns a null from Allocate into -1.
    ObjectPool<AudioUnit>::S().maxCreateCount(value);
}

int AudioMgr::PlayBg(const std::string& name, bool loop, Run<int> callBack, int customEventID) {
    if (!m_MainUnit) return -1;
    if (name.empty()) return m_MainUnit->id();  // nothing changes
    m_MainUnit->SetAudio(sceneObject(), name, loop, m_IsMusicEnable);
    // Must follow SetAudio, whose cleanup wipes the listeners and the event id. If the same track
    // is asked for again it plays on, and just these two are replaced.
    m_MainUnit->SetOnFinishListener(std::move(callBack));
    m_MainUnit->customEventID(customEventID);
    return m_MainUnit->id();
}

int AudioMgr::PlaySound(const std::string& name, bool loop, Run<int> callBack, int customEventID) {
    if (name.empty()) return -1;
    AudioUnit* unit = AudioUnit::Allocate();
    if (unit == nullptr) return -1;
    // SetAudio may release the unit before it returns. The hold keeps it out of the pool until its
    // id has been read.
    AudioUnit::Hold hold(unit);
    unit->SetAudio(sceneObject(), name, loop, m_IsSoundEnable);
    const int id = unit->id();
    if (id < 0) return -1;  // released already (no clip for that name)
    unit->customEventID(customEventID);
    unit->SetOnFinishListener(std::move(callBack));
    return id;
}

int AudioMgr::PlaySingleNew(const std::string& name) {
    const int id = PlaySound(name, false, Run<int>(), -1);
    if (id < 0) return id;
    AudioUnit* unit = AudioUnit::GetAudioUnitByID(id);
    if (unit == nullptr) return -1;
    // This listener keeps stale pointers out of m_SingletonSoundMap: CleanResources calls it, and
    // the name leaves the map before the unit is pooled or reused. It is set after PlaySound
    // because SetAudio clears it.
    unit->SetOnStopListener(Run<int>(this, &AudioMgr::OnSingleAudioFinish));
    m_SingletonSoundMap[name] = unit;
    return id;
}

// A name that is still active is shot again on its own unit and keeps its id; otherwise a new unit
// is started.
int AudioMgr::PlaySoundShoot(const std::string& name) {
    if (auto it = m_SingletonSoundMap.find(name); it != m_SingletonSoundMap.end()) {
        it->second->PlayShoot();
        return it->second->id();
    }
    return PlaySingleNew(name);
}

int AudioMgr::PlaySoundSingleton(const std::string& name, bool replace) {
    if (auto it = m_SingletonSoundMap.find(name); it != m_SingletonSoundMap.end()) {
        if (!replace) return -1;
        AudioUnit* unit = it->second;
        // Erased before Release, which runs the stop listener; that erases the same name and would
        // leave this iterator dangling.
        m_SingletonSoundMap.erase(it);
        unit->Release();
    }
    return PlaySingleNew(name);
}

// The id is looked up on each call, so a stale one just gives false. The music id works too, as
// the music unit registers in the same map.
bool AudioMgr::Pause(int id) {
    AudioUnit* unit = AudioUnit::GetAudioUnitByID(id);
    if (unit == nullptr) return false;
    unit->Pause();
    return true;
}

bool AudioMgr::Resume(int id) {
    AudioUnit* unit = AudioUnit::GetAudioUnitByID(id);
    if (unit == nullptr) return false;
    unit->Resume();
    return true;
}

bool AudioMgr::Stop(int id) {
    AudioUnit* unit = AudioUnit::GetAudioUnitByID(id);
    if (unit == nullptr) return false;
    unit->Release();
    return true;
}

bool AudioMgr::SetVolume(int id, float volume) {
    AudioUnit* unit = AudioUnit::GetAudioUnitByID(id);
    if (unit == nullptr) return false;
    unit->SetVolume(volume);
    return true;
}

bool AudioMgr::SetPitch(int id, float pitch) {
    AudioUnit* unit = AudioUnit::GetAudioUnitByID(id);
    if (unit == nullptr) return false;
    unit->SetPitch(pitch);
    return true;
}

bool AudioMgr::SetOnFinishListener(int id, Run<int> l) {
    AudioUnit* unit = AudioUnit::GetAudioUnitByID(id);
    if (unit == nullptr) return false;
    unit->SetOnFinishListener(std::move(l));
    return true;
}

int AudioMgr::GetBGID() const { return m_MainUnit ? m_MainUnit->id() : -1; }

void AudioMgr::OnSingleAudioFinish(int id) {
    AudioUnit* unit = AudioUnit::GetAudioUnitByID(id);
    if (unit == nullptr) {
        Log::e("WTF! Not Impossible.");
        return;
    }
    m_SingletonSoundMap.erase(unit->audioName());
}

// ---- AudioClipData ----------------------------------------------------------------------------

void AudioClipData::SetClips(std::vector<ClipPtr> clips) {
    m_AudioClips = std::make_unique<std::vector<ClipPtr>>(std::move(clips));
    // The map describes the former list; Find builds a new one when it is next needed.
    m_AudioMap.reset();
}

void AudioClipData::AddAudioClip(const ClipPtr& clip) {
    if (!clip) return;
    if (!m_AudioMap) {
        m_AudioMap = std::make_unique<std::map<std::string, ClipPtr>>();
        m_AudioClips = std::make_unique<std::vector<ClipPtr>>();
    }
    // The first clip of a name wins, as in BuildMap.
    if (m_AudioMap->contains(clip->name())) return;
    (*m_AudioMap)[clip->name()] = clip;
    m_AudioClips->push_back(clip);
}

void AudioClipData::ClearAllData() {
    if (m_AudioMap) m_AudioMap->clear();
    if (m_AudioClips) m_AudioClips->clear();
}

void AudioClipData::BuildMap() {
    auto map = std::make_unique<std::map<std::string, ClipPtr>>();
    if (m_AudioClips) {
        // From the last to the first, so the first clip of a name is the one kept.
        for (auto it = m_AudioClips->rbegin(); it != m_AudioClips->rend(); ++it) {
            if (!*it) continue;
            // For the clips hit, step, hit, the last hit goes in first; the front one then takes
            // its place and one error is logged.
            auto [slot, added] = map->try_emplace((*it)->name(), *it);
            if (!added) {
                Log::e("AudioClipData: two clips named " + (*it)->name() + ", the first is used");
                slot->second = *it;
            }
        }
    }
    m_AudioMap = std::move(map);
}

AudioClipData::ClipPtr AudioClipData::Find(const std::string& clipName) {
    if (!m_AudioClips) return nullptr;
    // The map is a snapshot of the list. Code that changes the list through audioClipList() has to
    // call BuildMap before Find sees the change.
    if (!m_AudioMap) BuildMap();
    auto it = m_AudioMap->find(clipName);
    return it == m_AudioMap->end() ? nullptr : it->second;
}

AudioClipData::ClipPtr AudioClipData::GetAudioClip(int index) const {
    if (!m_AudioClips || index < 0 || index >= static_cast<int>(m_AudioClips->size())) return nullptr;
    return (*m_AudioClips)[static_cast<std::size_t>(index)];
}

// The check for an empty list also covers a list that was never set. The result can still be null
// if the list itself holds a null entry.
AudioClipData::ClipPtr AudioClipData::GetRandomClip() const {
    if (isEmpty()) return nullptr;
    return GetAudioClip(RandomHelper::Range(0, static_cast<int>(m_AudioClips->size())));
}

// "step_12" gives 12 and "step_007" gives 7. "step", "step_", "step_12b", "step_-3" and a number
// too large for int all give -1.
int AudioClipData::GetNumFromFileName(const std::string& fileName) {
    const auto pos = fileName.rfind('_');
    if (pos == std::string::npos) return -1;
    const char* first = fileName.data() + pos + 1;
    const char* last = fileName.data() + fileName.size();
    if (first == last) return -1;
    int value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || value < 0) return -1;
    return value;
}

// Numbers are compared by value, so "step_3" comes before "step_12", which text order would
// reverse. A null clip counts as one without a number and goes to the end.
int AudioClipData::AudioClipComparor(const ClipPtr& a, const ClipPtr& b) {
    const int na = a ? GetNumFromFileName(a->name()) : -1;
    const int nb = b ? GetNumFromFileName(b->name()) : -1;
    if (na < 0 && nb < 0) return 0;
    if (na < 0) return 1;
    if (nb < 0) return -1;
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

// The map needs no rebuild: clips of one name compare equal, so the stable sort keeps the first of
// them first.
void AudioClipData::SortAsFileName() {
    if (!m_AudioClips) return;
    std::stable_sort(m_AudioClips->begin(), m_AudioClips->end(),
                     [](const ClipPtr& a, const ClipPtr& b) { return AudioClipComparor(a, b) < 0; });
}

} // namespace Ostrel
