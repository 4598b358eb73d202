/*
 * Plays the wood mode's sounds and sets how far back the board camera stands: a clip's enum name
 * becomes the last part of its resource path, and the camera's z comes from BoardCameraZ for the
 * current screen size.
 */
#include "game/woodblock/WoodServices.h"

#include <string>

#include "framework/foundation/core/Run.h"
#include "framework/resources/AudioMgr.h"
#include "game/woodblock/WoodRules.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Screen.h"

namespace Corbell::Game {

void GameAudioMgr::PlayOneShot(GameAudioClips clip) {
    // Recorded before the player is looked up, so played() fills even when there is no AudioMgr.
    m_Played.push_back(clip);
    if (Ostrel::AudioMgr* audio = Ostrel::AudioMgr::S())
        audio->PlaySound(std::string("Resources/Audio/Wood/") + Ostrel::EnumName(clip), false, Ostrel::Run<int>(), -1);
}

Engine::Camera* MapCameraInit::MyCamera() {
    if (!m_Camera) m_Camera = sceneObject()->GetComponent<Engine::Camera>();
    return m_Camera.Get();
}

void MapCameraInit::SetPosition() {
    Engine::Vector3 p = transform()->position();
    p.z = BoardCameraZ(static_cast<float>(Engine::Screen::width()), static_cast<float>(Engine::Screen::height()));
    transform()->position(p);
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::MapCameraInit)
