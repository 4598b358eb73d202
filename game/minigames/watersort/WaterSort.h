// Water sort (scene "WaterSortPuzzle"): tap a bottle to lift it, tap another
// to pour the lifted bottle's top run of one colour into it. Won when every
// bottle is empty or full of one colour; no loss, no move limit.
//
// The water is drawn by the "water column" pixel program on each bottle's
// water sprite: unit n's surface H(n) ("_BoxHeight{n}", -1 = not drawn) and
// colour C(n) ("_Box{n}Color"), the wave ("_WaveHeight" on unit
// "_WaveColorIndex") and the tilt ("_RotRad" about "_CenterPos").
//
// Bottles whose angle or colour list is shorter than their capacity are
// refused at Init (logged; taps on them are ignored). The win goes out once
// however many pours end together. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/minigames/SmallGameMgrBase.h"
#include "platform/assets/Material.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"

namespace Corbell::Game {

struct RotateAngle {
    float fromAngle = 0;
    float toAngle = 0;
    static void DeclareFields(Engine::FieldList<RotateAngle>& f);
};

struct WaterBottleData {
    int WaterColor = 0;
    int WaterCount = 0;
};

class WaterBottle : public Engine::Component {
public:
    using Callback = std::function<void()>;

    WaterBottle() = default;
    WaterBottle(const WaterBottle& other);
    static void DeclareFields(Engine::FieldList<WaterBottle>& f);

    void Init();
    void UpdateWaterColor();
    Engine::Color GetColorByID(int id) const;
    void InitWaterHeight();
    std::optional<WaterBottleData> GetBottleTopColorAndCount() const;
    // Asked of the receiving bottle: the source's whole top run fits and matches.
    bool IsCanAddWater(const WaterBottle& source) const;
    bool IsBottleFullAndColorAllSame() const;
    void IsChecked(bool lifted);
    void ShakePosition();
    void GuideTrigger();
    Engine::Vector2 GetBottleTopPos() const;
    void ReduceWater(WaterBottle* target, Callback callback);
    bool AddWater(int addCount, int colorID, Callback callback);
    void ShowWinEffect();
    bool IsCanReduceWater() const { return CurrentCount > 0; }
    bool IsEmpty() const { return CurrentCount <= 0; }
    // Init found the lists long enough.
    bool valid() const { return m_Valid; }

    // The stream of a fill: its width in world units as it starts (it thins
    // to 0.6 of that), and its foot below the picture's centre as a share of
    // the picture's height (the inside bottom of the glass).
    static constexpr float kStreamWidth = 0.16f;
    static constexpr float kStreamFoot = 0.3f;

    // The material property names of unit n (from 1).
    std::string HeightName(int n) const;
    std::string ColorName(int n) const;

    Engine::Handle<Engine::SpriteRenderer> m_WaterChildSpriteRender;
    Engine::Handle<Engine::SpriteRenderer> m_WaterBottle;
    Engine::Handle<Engine::Transform> waterRectangle;
    std::shared_ptr<Engine::Material> m_Mat;
    Engine::AssetRef<Engine::Shader> shader;
    Engine::Handle<Engine::Transform> m_BottleCap;
    Engine::Handle<Engine::SceneObject> m_WinEffect;
    std::string guideName;
    float m_WaterStartingHeight = 1.4f;
    int CurrentCount = 4;
    int m_WaterMaxCount = 4;
    std::vector<RotateAngle> RotateAngleList;
    std::vector<int> m_BottleWaterColor;
    float ReduceWaterSpeed = 1.0f;
    float AddWaterTime = 0.7f;
    float m_PerWaterBoxHeight = 1.2f;
    float m_OtherBottleReduceWaterOffsetHeight = 2.7f;
    Engine::Vector3 m_StartPosition;
    bool isCanControl = false;
    bool isDoen = false;
    std::vector<Engine::Color> ColorList;
    Engine::Vector3 m_OriginPos;
    std::string m_WaterHeightName = "_BoxHeight{0}";
    std::string m_WaveHeightName = "_WaveHeight";
    std::string m_WaterColorName = "_Box{0}Color";
    std::string m_WaveColorIndexName = "_WaveColorIndex";

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Vector2 PictureSize() const;
    void SetHeight(int n, float h);
    float Height(int n) const;
    bool m_Valid = false;
};

// The scene manager: variants and the start gate only.
class WaterBottleSceneMgr : public SmallGameMgrBase {
public:
    WaterBottleSceneMgr() = default;
    WaterBottleSceneMgr(const WaterBottleSceneMgr& other) = default;
    static void DeclareFields(Engine::FieldList<WaterBottleSceneMgr>& f);
};

class WaterSortMgr : public Engine::Component {
public:
    WaterSortMgr() = default;
    WaterSortMgr(const WaterSortMgr& other)
        : Engine::Component(other), m_MainCam(other.m_MainCam), m_View(other.m_View) {}
    static void DeclareFields(Engine::FieldList<WaterSortMgr>& f);

    // The tap rules for a tap on `bottle`.
    void OnTapBottle(WaterBottle* bottle);
    void CheckIsWin();

    // The camera the bottles are seen through (the main camera when unset);
    // with m_View it draws into a picture that the scene canvas shows.
    Engine::Handle<Engine::Camera> m_MainCam;
    Engine::Handle<Engine::RawImage> m_View;
    Engine::Handle<WaterBottle> m_CurrentClickBottle;
    std::vector<Engine::Handle<WaterBottle>> m_WaterBottles;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool m_Won = false;
};

} // namespace Corbell::Game
