// Small services of the wood mode: the sound names, the board camera's
// placer, the sound player, the prop kinds and the HUD seen from the
// controller.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/foundation/core/EnumName.h"
#include "framework/foundation/core/Singleton.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace Engine {
class Camera;
}

namespace Corbell::Game {

enum class GameAudioClips : std::int32_t {
    AddMoney = 0,
    AddScore = 1,
    Fail = 2,
    OpenPanel = 3,
    Pop_Bom = 4,
    Pop_Rotate = 5,
    PuzzleDown = 6,
    PuzzleEliminate = 7,
    PuzzleRegenerate = 8,
    PuzzleReturn = 9,
};
OSTREL_ENUM_NAMES(GameAudioClips, AddMoney, AddScore, Fail, OpenPanel, Pop_Bom, Pop_Rotate, PuzzleDown,
                  PuzzleEliminate, PuzzleRegenerate, PuzzleReturn);

enum class PopType : std::int32_t { Bomb = 0, Rotator = 1, Clearer = 2 };
OSTREL_ENUM_NAMES(PopType, Bomb, Rotator, Clearer);

// Plays the mode's sounds by name (the built-in "Resources/Audio/Wood/<name>"), once each.
class GameAudioMgr : public Ostrel::TSingleton<GameAudioMgr> {
public:
    void PlayOneShot(GameAudioClips clip);
    // The clips asked for, in order (read by tests).
    const std::vector<GameAudioClips>& played() const { return m_Played; }
    void ClearPlayed() { m_Played.clear(); }

private:
    std::vector<GameAudioClips> m_Played;
};

// On the board camera: pulls it back so the board fits the screen's shape.
class MapCameraInit : public Engine::Component {
public:
    Engine::Camera* MyCamera();
    void SetPosition();

private:
    Engine::Handle<Engine::Camera> m_Camera;
};

// What the controller asks of the mode's HUD. Until the HUD exists the
// controller uses a HUD that does nothing.
class IWoodHud {
public:
    virtual ~IWoodHud() = default;
    virtual void CloseLoadImg() {}
    // Hands the piece homes back as viewport points (none: the scene's places stay).
    virtual std::vector<Engine::Vector3> Init() { return {}; }
    virtual void ShowButtons(bool /*isShow*/) {}
    // A bomb went down where it cleared nothing: the player is told so.
    virtual void ShowBombMissed() {}
    // The shop closed and play goes on in the state it was opened from.
    virtual void StoreClosed() {}
};

} // namespace Corbell::Game
