// Small layout helpers that templates and scenes place:
//
//   GameContentSizeFitter  its height from its active children: from the
//                          top-most child top to the bottom-most child
//                          bottom, plus `offset` (registered under this
//                          name: the platform's ContentSizeFitter holds the
//                          plain one); BuildRect is bound by templates
//   CustomShaderFinder     an empty marker
//   AdapterBg              at its first frame fits its plane to the main
//                          camera's view at BgDistance in front of it
//   PosTools               a world point seen by the main camera as a local
//                          point of a canvas
#pragma once

#include "framework/foundation/core/Singleton.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/serialize/Fields.h"

namespace Engine {
class Camera;
class Canvas;
} // namespace Engine

namespace Corbell::Game {

class GameContentSizeFitter : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<GameContentSizeFitter>& f);
    // Over the active children in order: top = the largest of (y + height x
    // (1 - pivot y)), bottom = the smallest of (y - height x pivot y), both
    // from the first active child; own height = top - bottom + offset
    // (offset alone without an active child).
    void BuildRect();
    float offset = 0;
};

class CustomShaderFinder : public Engine::Component {};

class AdapterBg : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<AdapterBg>& f);
    // Moves to the camera's position plus BgDistance along its forward
    // direction; scale (aspect x 2 x size, 2 x size, 1) for an orthographic
    // camera, (aspect x h, h, 1) with h = 2 x BgDistance x tan(fov / 2) for
    // a perspective one.
    void AdapterOrthographic(const Engine::Camera& camera);
    void AdapterPerspective(const Engine::Camera& camera);

    bool IsOrthographic = false;
    float BgDistance = 40;

protected:
    void Start() override;
};

class PosTools : public Ostrel::TSingleton<PosTools> {
public:
    // The main camera's screen point of worldPos as a local point of the
    // canvas's rectangle, through the canvas's world camera; zero without a
    // main camera or canvas.
    Engine::Vector2 ConvertWorldToUIPos(Engine::Vector3 worldPos, const Engine::Canvas* canvas) const;
};

} // namespace Corbell::Game
