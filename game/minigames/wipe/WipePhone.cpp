/*
 * Turns finger drags into wipe marks and hidden dirt, and reports the win when enough dirt is
 * gone. Start stores the depth and the starting count that later strokes rely on, then Update
 * feeds presses and drags to SpawnMaskObj, which lays marks in the world and casts rays on the
 * screen along the same stretch. The last counted hit sets m_IsFinished and calls OnFinished,
 * whose tween sequence plays the effect and later sends OnPassSmallGame. In one-stroke mode a
 * release before that goes through Restore, which rewinds stamps, dirt, count and the following
 * item together.
 */
#include "game/minigames/wipe/WipePhone.h"

#include <cmath>

#include "framework/foundation/core/EventSystem.h"
#include "game/core/base/EventID.h"
#include "game/minigames/SmallGameWords.h"
#include "game/minigames/worldkit/WorldInput.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Object.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Camera.h"

namespace Corbell::Game {

// Copies the settings only. Stamps, the finished flag and m_Listening keep their defaults, so a
// copy registers for the event in its own Awake and never shares stamp handles with its source.
WipePhone::WipePhone(const WipePhone& other)
    : Engine::Component(other), maskTemplate(other.maskTemplate), victorycFX(other.victorycFX),
      minDisSpawnMaskTemplate(other.minDisSpawnMaskTemplate), obstacleCount(other.obstacleCount),
      maskParent(other.maskParent), TopSpriteGo(other.TopSpriteGo), replaceImg(other.replaceImg),
      closeImg(other.closeImg), isReduction(other.isReduction), obstacleParent(other.obstacleParent),
      followItems(other.followItems), m_IsChangeCameraColor(other.m_IsChangeCameraColor),
      m_CameraBgColor(other.m_CameraBgColor) {}

void WipePhone::DeclareFields(Engine::FieldList<WipePhone>& f) {
    // The strings are the field names used by the scene data, so renaming one cuts existing scenes
    // off from its value.
    f.Add("maskTemplate", &WipePhone::maskTemplate)
        .Add("victorycFX", &WipePhone::victorycFX)
        .Add("minDisSpawnMaskTemplate", &WipePhone::minDisSpawnMaskTemplate)
        .Add("obstacleCount", &WipePhone::obstacleCount)
        .Add("maskParent", &WipePhone::maskParent)
        .Add("TopSpriteGo", &WipePhone::TopSpriteGo)
        .Add("replaceImg", &WipePhone::replaceImg)
        .Add("closeImg", &WipePhone::closeImg)
        .Add("isReduction", &WipePhone::isReduction)
        .Add("obstacleParent", &WipePhone::obstacleParent)
        .Add("followItems", &WipePhone::followItems)
        .Add("m_IsChangeCameraColor", &WipePhone::m_IsChangeCameraColor)
        .Add("m_CameraBgColor", &WipePhone::m_CameraBgColor);
}

int WipePhone::StampCount(float distance, float spacing) {
    // A zero or negative spacing also gives one stamp, which keeps the division below valid. With
    // spacing 0.3, a move of 1.0 gives floor(3.33) + 1 = 4, and a move of 0.3 or less gives 1.
    if (spacing <= 0 || distance <= spacing) return 1;
    return static_cast<int>(std::floor(distance / spacing)) + 1;
}

void WipePhone::Awake() {
    // m_Listening pairs one Register with one UnRegister; OnDestroy has to name the same object
    // and method as here.
    if (!m_Listening) {
        m_Listening = true;
        Ostrel::EventSystem::S().Register(EventID::OnSmallGameTipShowFinished,
                                          Ostrel::OnEvent(this, &WipePhone::OnSmallGameTipsShowFinishedCallBack));
    }
    if (m_IsChangeCameraColor)
        if (Engine::Camera* camera = Engine::Camera::main()) camera->backgroundColor(m_CameraBgColor);
}

void WipePhone::OnDestroy() {
    if (m_Listening) {
        m_Listening = false;
        Ostrel::EventSystem::S().UnRegister(EventID::OnSmallGameTipShowFinished,
                                            Ostrel::OnEvent(this, &WipePhone::OnSmallGameTipsShowFinishedCallBack));
    }
}

void WipePhone::OnSmallGameTipsShowFinishedCallBack(int /*key*/, const Ostrel::Args& /*args*/) { m_IsStarting = true; }

void WipePhone::Start() {
    lastClickPos = {1000, 1000, 1000};
    // The depth of the world origin as the camera sees it. Pointer positions are turned into world
    // points at this depth, so it must be known before the first stamp.
    vec3ZeroScreenValue = WorldInput::DepthOf({0, 0, 0});
    // Kept as the full count: Restore goes back to it, and Update compares with it to tell whether
    // a stroke hid anything.
    obstacleCount_c = obstacleCount;
    if (Engine::Transform* follow = followItems.Get()) {
        followItems_StartPos = follow->position();
        followItems_StartRot = follow->rotation();
    }
}

void WipePhone::Update() {
    const Engine::Vector3 pointer = Engine::Input::mousePosition();
    if (Engine::Input::GetMouseButtonDown(0)) {
        // Starting the stroke at the pointer gives it zero length, so a press makes one stamp and
        // does not draw a line from where the previous stroke ended.
        lastClickPos = pointer;
        SpawnMaskObj(pointer);
    } else if (Engine::Input::GetMouseButton(0)) {
        // A finger held still adds no stamps, while the following item is still placed on each
        // held frame after the press.
        if (pointer != lastClickPos) SpawnMaskObj(pointer);
        if (followItems.Get() != nullptr) FollowItemsMove(true);
    }
    // A clean photo stays clean: the dirt comes back only while the wipe is unfinished.
    if (Engine::Input::GetMouseButtonUp(0) && isReduction && !m_IsFinished) {
        // A stroke that wiped something and stopped short: say why it all comes back.
        if (obstacleCount != obstacleCount_c) SmallGameWords::SayWhy(SmallGameWords::For("Photo").lost);
        // Has to come after the comparison above, since it resets obstacleCount and would hide
        // that the stroke had wiped something.
        Restore();
    }
}

void WipePhone::Restore() {
    for (auto& stamp : m_Stamps) Engine::Object::Destroy(stamp.Get());
    m_Stamps.clear();
    // Reactivates the direct children whether or not this stroke hid them, which is why the count
    // can simply return to its full value.
    if (Engine::Transform* dirt = obstacleParent.Get())
        for (int i = 0; i < dirt->childCount(); ++i) dirt->GetChild(i)->sceneObject()->SetActive(true);
    obstacleCount = obstacleCount_c;
    if (followItems.Get() != nullptr) FollowItemsMove(false);
}

void WipePhone::SpawnMaskObj(Engine::Vector3 pointer) {
    // The wipe is over once finished: no more stamps nor counts.
    if (m_IsFinished) return;
    const Engine::Vector3 a = WorldInput::AtDepth(lastClickPos, vec3ZeroScreenValue);
    const Engine::Vector3 b = WorldInput::AtDepth(pointer, vec3ZeroScreenValue);
    const float d = (b - a).magnitude();
    const Engine::Vector3 u = (b - a).normalized();
    // The count is at least 1, so the divisions by n hold even for a press with d = 0. For d = 1.0
    // and spacing 0.3, n is 4 and the step s is 0.25: marks fall at 0, 0.25, 0.5 and 0.75 from the
    // old point, and the new point is marked by the next move.
    const int n = StampCount(d, minDisSpawnMaskTemplate);
    const float s = d / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const Engine::Vector3 at = a + u * (s * static_cast<float>(i));
        // Without a template no mark is drawn, but the ray below still wipes dirt.
        if (const Engine::SceneObject* stampTemplate = maskTemplate.Get()) {
            Engine::SceneObject* stamp = nullptr;
            // At the cap the oldest stamp leaves the front and rejoins at the back, so the deque
            // stays in order of age and does not grow. If that stamp no longer exists, a new one
            // is made in its place.
            if (m_Stamps.size() >= kMaxStamps) {
                stamp = m_Stamps.front().Get();
                m_Stamps.pop_front();
            }
            if (stamp == nullptr) {
                stamp = Engine::Object::Instantiate(stampTemplate, maskParent.Get());
                stamp->SetActive(true);
            }
            // Only x and z follow the finger; the fixed height and the 90 degree turn lay the mark
            // flat on the floor plane.
            stamp->transform()->position({at.x, kStampHeight, at.z});
            stamp->transform()->localRotation(Engine::Quaternion::Euler(90, 0, 0));
            m_Stamps.emplace_back(stamp);
        }
        // The rays walk the other way, from the pointer (t = 0) back towards the last position.
        // With n = 4 they are cast at 0, 1/4, 1/2 and 3/4 of the way back, so dirt right under the
        // finger is tested in the same frame.
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const Engine::Vector3 screen = pointer + (lastClickPos - pointer) * t;
        const auto hit = WorldInput::RayHit(screen);
        if (!hit || hit->collider == nullptr) continue;
        Engine::SceneObject* dirt = hit->collider->sceneObject();
        if (!dirt->CompareTag("Obstacle")) continue;
        // Each hit lowers the count, so the count relies on a hidden object no longer being hit by
        // later rays, including those of this same loop.
        dirt->SetActive(false);
        --obstacleCount;
        if (obstacleCount <= 0 && !m_IsFinished) {
            // Set before OnFinished so that the win starts once: from here SpawnMaskObj returns at
            // its top and a release no longer restores the dirt.
            m_IsFinished = true;
            if (replaceImg.Get() != nullptr && closeImg.Get() != nullptr) {
                replaceImg->SetActive(true);
                closeImg->SetActive(false);
            }
            OnFinished();
            break;
        }
    }
    lastClickPos = pointer;
}

void WipePhone::FollowItemsMove(bool follow) {
    Engine::Transform* item = followItems.Get();
    if (item == nullptr) return;
    if (follow) {
        item->position(WorldInput::AtDepth(Engine::Input::mousePosition(), vec3ZeroScreenValue));
        item->rotation(Engine::Quaternion::identity());
    } else {
        item->position(followItems_StartPos);
        item->rotation(followItems_StartRot);
    }
}

// The sequence shows the effect at time 0 and ends the game at kWinDelay. The particle system
// handle carries the effect from the first callback to the second, which removes it before the win
// is sent.
void WipePhone::OnFinished() {
    if (Engine::SceneObject* top = TopSpriteGo.Get()) top->SetActive(false);
    Engine::TweenManager& tweens = Engine::TweenManager::Main();
    Engine::Sequence s = tweens.NewSequence();
    s.InsertCallback(0, [this] {
        const Engine::SceneObject* fx = victorycFX.Get();
        if (fx == nullptr) return;
        Engine::SceneObject* made = Engine::Object::Instantiate(fx, sceneObject()->transform());
        // Set after parenting and in world space, so the effect appears just above the world
        // origin wherever the wipe object stands.
        made->transform()->position({0, 1, 0});
        made->transform()->rotation(Engine::Quaternion::Euler(90, 0, 0));
        made->SetActive(true);
        m_VictorycFX = Engine::Handle<Engine::EffectParticleSystem>(made->GetComponent<Engine::EffectParticleSystem>());
        if (Engine::EffectParticleSystem* ps = m_VictorycFX.Get()) ps->Play();
    });
    s.InsertCallback(kWinDelay, [this] {
        if (Engine::EffectParticleSystem* ps = m_VictorycFX.Get()) Engine::Object::Destroy(ps->sceneObject());
        Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
    });
    // The win callback dies with the wipe object.
    Engine::Tweens::Bind(s, this);
}

} // namespace Corbell::Game

// PPhoto is registered with WipePhone as its base, matching its C++ parent, and takes its fields
// from there.
ENGINE_REGISTER_CLASS(Corbell::Game::WipePhoneMgr, Corbell::Game::SmallGameMgrBase)
ENGINE_REGISTER_FIELDS(Corbell::Game::WipePhoneMgr)
ENGINE_REGISTER_CLASS(Corbell::Game::PhotoMgr, Corbell::Game::SmallGameMgrBase)
ENGINE_REGISTER_FIELDS(Corbell::Game::PhotoMgr)
ENGINE_REGISTER_COMPONENT(Corbell::Game::WipePhone)
ENGINE_REGISTER_FIELDS(Corbell::Game::WipePhone)
ENGINE_REGISTER_CLASS(Corbell::Game::PPhoto, Corbell::Game::WipePhone)
ENGINE_REGISTER_FIELDS(Corbell::Game::PPhoto)

namespace {
// The initialiser does the work: the words are registered while the program's globals are set up,
// and the constant itself is not read.
[[maybe_unused]] const bool kWipePhoneWords =
    Corbell::Game::SmallGameWords::Register("WipePhone", "SmallGame_WipePhone_Won", "");
} // namespace

namespace {
// The key "Photo" is the one Update looks up when a stroke falls short, so the two must stay the
// same.
[[maybe_unused]] const bool kPhotoWords =
    Corbell::Game::SmallGameWords::Register("Photo", "SmallGame_Photo_Won", "SmallGame_Photo_Lost");
} // namespace
