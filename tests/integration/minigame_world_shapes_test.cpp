// Every mini-game that shows world content, on a tall phone and on the
// widest screen shapes: whatever its world cameras draw onto the screen
// (sprites, lines, meshes, particles, skeletons) lies between the panel's
// header and the banner's place (a world may run past the screen's sides:
// the sushi rolls come in from beside the view), and a picture of each at
// the shape is written for a person to look at.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/widgets/WorldInView.h"
#include "platform/anim2d/SkeletonComponents.h"
#include "platform/anim2d/SkeletonDefinition.h"
#include "platform/anim2d/SkeletonPose.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/graphics/EffectParticles.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/PolylineRenderer.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "tests/integration/minigame_fixture.h"
#include "tests/integration/minigame_shape_cases.h"
#include "tests/integration/screen_checks.h"

namespace Corbell::Game {
namespace {

// The games drawing part of what they show with world cameras (fly cutters
// and sorting balls draw everything on their canvases: the other table).
constexpr std::array<const char*, 8> kGames = {"CuttingSushi",  "LinkLine",   "LoveBall",        "Photo",
                                               "PhotoCharging", "PullThePin", "WaterSortPuzzle", "WipePhone"};

// How a world camera's picture reaches the screen: straight, or into a
// texture that a raw image on a canvas shows.
struct Lens {
    const Engine::Camera* cam = nullptr;
    const Engine::RawImage* image = nullptr; // showing the camera's target texture

    // The screen pixel (y up) of a world point; false behind the camera.
    bool Project(Engine::Vector3 world, float& x, float& y) const {
        const Engine::Vector3 s = cam->WorldToScreenPoint(world);
        if (!std::isfinite(s.x) || !std::isfinite(s.y)) return false;
        if (!cam->orthographic() && s.z < cam->nearClipPlane()) return false;
        x = s.x;
        y = s.y;
        if (image == nullptr) return true;
        const Engine::Rect px = cam->pixelRect();
        const Engine::Rect uv = image->uvRect();
        const float u = ((s.x - px.x) / px.width - uv.x) / uv.width;
        const float v = ((s.y - px.y) / px.height - uv.y) / uv.height;
        const Engine::Rect shown = ImageOnScreen();
        x = shown.x + u * shown.width;
        y = shown.y + v * shown.height;
        return true;
    }
    // Screen pixels per world unit at a point, across the camera's view.
    float PixelsPerUnit(Engine::Vector3 world) const {
        float x0, y0, x1, y1;
        if (!Project(world, x0, y0) || !Project(world + cam->transform()->up(), x1, y1)) return 0;
        return std::hypot(x1 - x0, y1 - y0);
    }
    // Where on the screen the picture shows.
    Engine::Rect Shown() const {
        return image != nullptr ? ImageOnScreen()
                                : Engine::Rect(0, 0, static_cast<float>(Engine::Screen::width()),
                                               static_cast<float>(Engine::Screen::height()));
    }

private:
    Engine::Rect ImageOnScreen() const { return testing::ScreenRect(image->rectTransform()); }
};

// The world cameras whose pictures reach the screen, each with its way there.
std::vector<Lens> Lenses() {
    std::vector<Lens> out;
    for (const Engine::Camera* cam : Engine::Object::FindAll<Engine::Camera>()) {
        if (!cam->isActiveAndEnabled()) continue;
        if (!cam->targetTexture()) {
            out.push_back({cam, nullptr});
            continue;
        }
        for (const Engine::RawImage* image : Engine::Object::FindAll<Engine::RawImage>())
            if (image->isActiveAndEnabled() && image->texture() == cam->targetTexture()) out.push_back({cam, image});
    }
    return out;
}

// Screen pixels (y up) round a set of points.
struct Extent {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    bool Add(const Lens& lens, Engine::Vector3 world, float pad = 0) {
        float x, y;
        if (!lens.Project(world, x, y)) return false;
        minX = std::fmin(minX, x - pad);
        maxX = std::fmax(maxX, x + pad);
        minY = std::fmin(minY, y - pad);
        maxY = std::fmax(maxY, y + pad);
        return true;
    }
    bool empty() const { return !(minX <= maxX && minY <= maxY); }
};

float TintAlpha(const Engine::WorldRenderer& r) {
    const Engine::Material* m = r.drawnMaterial();
    return m != nullptr && m->HasProperty("_Color") ? m->GetColor("_Color").a : 1.0f;
}

// What the renderer draws through the lens, in screen pixels; nothing for
// what draws nothing (no picture, see-through).
std::optional<Extent> DrawnExtent(const Lens& lens, Engine::WorldRenderer& r) {
    Extent e;
    const float tint = TintAlpha(r);
    if (auto* s = dynamic_cast<Engine::SpriteRenderer*>(&r)) {
        const auto& sprite = s->sprite();
        if (!sprite || !sprite->texture() || s->color().a * tint < 0.05f) return std::nullopt;
        const Engine::Rect rect = sprite->rect();
        const float ppu = sprite->pixelsPerUnit() > 0 ? sprite->pixelsPerUnit() : 100.0f;
        const float w = rect.width / ppu, h = rect.height / ppu;
        const Engine::Vector2 pivot = sprite->pivot();
        const Engine::Matrix4 m = s->transform()->localToWorldMatrix();
        for (const float fx : {0.0f, 1.0f})
            for (const float fy : {0.0f, 1.0f})
                if (!e.Add(lens, m.MultiplyPoint3x4({(fx - pivot.x) * w, (fy - pivot.y) * h, 0}))) return std::nullopt;
    } else if (auto* l = dynamic_cast<Engine::PolylineRenderer*>(&r)) {
        const std::vector<Engine::Vector3> points = l->WorldPoints();
        if (points.size() < 2 || std::fmax(l->startColor().a, l->endColor().a) * tint < 0.05f) return std::nullopt;
        const float half = 0.5f * std::fmax(l->startWidth(), l->endWidth());
        for (const Engine::Vector3& p : points)
            if (!e.Add(lens, p, half * lens.PixelsPerUnit(p))) return std::nullopt;
    } else if (auto* mr = dynamic_cast<Engine::MeshRenderer*>(&r)) {
        const auto* filter = mr->GetComponent<Engine::MeshFilter>();
        if (filter == nullptr || !filter->sharedMesh() || tint < 0.05f) return std::nullopt;
        const Engine::Matrix4 m = mr->transform()->localToWorldMatrix();
        for (const Engine::Vector3& v : filter->sharedMesh()->vertices()) e.Add(lens, m.MultiplyPoint3x4(v));
    } else if (auto* fx = dynamic_cast<Engine::EffectRenderer*>(&r)) {
        const auto* ps = fx->GetComponent<Engine::EffectParticleSystem>();
        if (ps == nullptr || !ps->isActiveAndEnabled()) return std::nullopt;
        for (const Engine::EffectParticle& p : ps->Particles())
            if (p.color.a * tint >= 0.05f) e.Add(lens, p.position, 0.5f * p.size * lens.PixelsPerUnit(p.position));
    } else if (auto* k = dynamic_cast<Engine::SceneSkeleton*>(&r)) {
        const Engine::SkeletonPose* pose = k->pose();
        if (pose == nullptr || k->color().a < 0.05f) return std::nullopt;
        const Engine::SkeletonDefinition& def = pose->definition();
        const Engine::Matrix4 m = k->transform()->localToWorldMatrix();
        for (std::size_t i = 0; i < pose->slots().size(); ++i) {
            const auto& state = pose->slots()[i];
            if (state.picture == nullptr || state.color.a < 0.05f) continue;
            Engine::Vector2 corners[4];
            Engine::SlotPictureCorners(def.slots()[i], *state.picture, corners);
            for (const Engine::Vector2& c : corners)
                e.Add(lens, m.MultiplyPoint3x4({c.x / def.pixelsPerUnit(), c.y / def.pixelsPerUnit(), 0}));
        }
    }
    if (e.empty()) return std::nullopt;
    return e;
}

bool Sees(const Engine::Camera& cam, const Engine::WorldRenderer& r) {
    if (!r.isActiveAndEnabled()) return false;
    const int layer = std::clamp(r.sceneObject()->layer(), 0, 31);
    return (cam.cullingMask() & (1 << layer)) != 0;
}

using MiniGameWorldShapes = testing::MiniGameShapeTest;

TEST_P(MiniGameWorldShapes, EverythingTheWorldCamerasDrawLiesBetweenTheHeaderAndTheBannersPlace) {
    const testing::Shape c = GetParam();
    const Engine::Scene scene = OpenAtShape(c);
    ASSERT_TRUE(scene.IsValid());

    // The world renderers of the game's own scene.
    std::set<const Engine::WorldRenderer*> own;
    for (Engine::SceneObject* root : scene.GetRootObjects())
        for (const Engine::WorldRenderer* r : root->GetComponentsInChildren<Engine::WorldRenderer>(true)) own.insert(r);

    int measured = 0;
    for (const Lens& lens : Lenses()) {
        const Engine::Rect shown = lens.Shown();
        for (Engine::WorldRenderer* r : Engine::Object::FindAll<Engine::WorldRenderer>()) {
            if (own.count(r) == 0 || !Sees(*lens.cam, *r)) continue;
            const std::optional<Extent> e = DrawnExtent(lens, *r);
            if (!e) continue;
            // Not shown at all (waiting beside the view, or gone by).
            if (e->maxX <= shown.xMin() || e->minX >= shown.xMax() || e->maxY <= shown.yMin() ||
                e->minY >= shown.yMax())
                continue;
            if (IsBackdrop(c, e->minX, e->maxX, e->maxY - e->minY)) continue;
            ++measured;
            ExpectBetweenHeaderAndBanner(testing::PathOf(r->sceneObject()), e->minY, e->maxY);
        }
    }
    ExpectMeasuredAndSavePicture(c, measured, "world_shape_");
}

// Once the game has settled, a frame writes no new place, size or scale to
// its world cameras or to the canvas rects over their worlds: bit for bit
// what they had in their parents (a rewrite would redraw the canvas every
// frame; the sushi's camera rig pans on its own).
TEST_P(MiniGameWorldShapes, ASettledFrameRewritesNeitherTheCamerasNorTheRectsOverTheirWorlds) {
    const testing::Shape c = GetParam();
    const Engine::Scene scene = OpenAtShape(c);
    ASSERT_TRUE(scene.IsValid());
    struct Held {
        std::string path;
        Engine::Transform* t;
        Engine::RectTransform* rect; // null for a camera
        Engine::Vector3 position, scale;
        Engine::Vector2 place;
        float size;
    };
    auto take = [](Held& h) {
        h.position = h.t->localPosition();
        h.scale = h.t->localScale();
        h.place = h.rect != nullptr ? h.rect->anchoredPosition() : Engine::Vector2();
        const auto* cam = h.t->sceneObject()->GetComponent<Engine::Camera>();
        h.size = cam != nullptr ? cam->orthographicSize() : 0;
    };
    std::vector<Held> held;
    for (Engine::SceneObject* root : scene.GetRootObjects()) {
        for (KeepWorldInView* v : root->GetComponentsInChildren<KeepWorldInView>())
            held.push_back({testing::PathOf(v->sceneObject()), v->transform(), nullptr, {}, {}, {}, 0});
        for (StayOverWorld* f : root->GetComponentsInChildren<StayOverWorld>())
            held.push_back(
                {testing::PathOf(f->sceneObject()), f->transform(), Engine::RectTransform::Of(f), {}, {}, {}, 0});
    }
    ASSERT_FALSE(held.empty());
    for (Held& h : held) take(h);
    scope.RunFrames(2);
    for (const Held& before : held) {
        Held now = before;
        take(now);
        EXPECT_EQ(std::memcmp(&before.position, &now.position, sizeof now.position), 0) << before.path << " moved";
        EXPECT_EQ(std::memcmp(&before.scale, &now.scale, sizeof now.scale), 0) << before.path << " rescaled";
        EXPECT_EQ(std::memcmp(&before.place, &now.place, sizeof now.place), 0) << before.path << " replaced";
        EXPECT_EQ(std::memcmp(&before.size, &now.size, sizeof now.size), 0) << before.path << " resized";
    }
}

INSTANTIATE_TEST_SUITE_P(TallPhoneToThreeByFour, MiniGameWorldShapes, ::testing::ValuesIn(testing::Shapes(kGames)),
                         [](const ::testing::TestParamInfo<testing::Shape>& info) {
                             return testing::CaseName(info.param);
                         });

} // namespace
} // namespace Corbell::Game
