/*
 * Checks renderer components in a scene: which material they draw with, where line points end up
 * in the world, and how a particle burst runs against engine time. The material test depends on
 * its order, since asking for the own material is what separates a renderer from the shared one.
 * The particle test samples the burst at chosen times and also lets the engine's clock run it to
 * its end.
 */
#include "platform/graphics/EffectParticles.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/PolylineRenderer.h"
#include "platform/graphics/SpriteRenderer.h"

#include "platform/engine/Transform.h"
#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

TEST(WorldRenderers, OwnMaterialIsACopyAndClonesShareTheMaterialOnly) {
    EngineTestScope engine;
    auto shared = std::make_shared<Material>(std::make_shared<Shader>("Test/Plain"));
    shared->SetFloat("_Amount", 3);
    auto* r = SceneObject::Create("S")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(r->drawnMaterial(), nullptr);
    r->sharedMaterial(shared);
    EXPECT_EQ(r->drawnMaterial(), shared.get());
    // Asking for the own material creates a copy that is drawn from then on, so the write of 5
    // leaves the shared value at 3.
    r->material()->SetFloat("_Amount", 5);
    EXPECT_FLOAT_EQ(shared->GetFloat("_Amount"), 3.0f);
    EXPECT_FLOAT_EQ(r->drawnMaterial()->GetFloat("_Amount"), 5.0f);
    r->sortingLayerName("Effect");
    r->sortingOrder(4);
    // The clone takes the shared material and the sorting settings, but not the private copy.
    auto* clone = Object::Instantiate(r);
    EXPECT_FALSE(clone->hasOwnMaterial());
    EXPECT_EQ(clone->sharedMaterial(), shared);
    EXPECT_EQ(clone->sortingLayerName(), "Effect");
    EXPECT_EQ(clone->sortingOrder(), 4);
    // Without a shared material the own instance is a default one.
    auto* plain = SceneObject::Create("P")->AddComponent<MeshRenderer>();
    ASSERT_NE(plain->material(), nullptr);
    EXPECT_EQ(plain->material()->shader()->name(), "Default");
}

TEST(WorldRenderers, LinePointsInLocalSpaceFollowTheObject) {
    EngineTestScope engine;
    auto* go = SceneObject::Create("L");
    go->transform()->position(Vector3(1, 2, 0));
    auto* line = go->AddComponent<PolylineRenderer>();
    line->pointCount(2);
    line->SetPoint(1, {1, 0, 0});
    line->SetPoint(5, {9, 9, 9}); // ignored
    // A line starts in world space, where the object's position is not added.
    EXPECT_EQ(line->WorldPoints()[1].x, 1.0f);
    line->worldSpace(false);
    EXPECT_EQ(line->WorldPoints()[0].x, 1.0f);
    // In local space the point (1, 0, 0) moves with the object at (1, 2, 0) to (2, 2, 0).
    EXPECT_EQ(line->WorldPoints()[1].x, 2.0f);
    EXPECT_EQ(line->WorldPoints()[1].y, 2.0f);
    // Reading past the last point gives zero rather than failing.
    EXPECT_EQ(line->GetPoint(7).x, 0.0f);
}

TEST(WorldRenderers, ParticleBurstsAreSeededPlayAndStopByThemselves) {
    EngineTestScope engine;
    auto* go = SceneObject::Create("Fx");
    auto* fx = go->AddComponent<EffectParticleSystem>();
    go->AddComponent<EffectRenderer>();
    EXPECT_NE(fx->renderer(), nullptr);
    fx->count(10);
    fx->duration(0.5f);
    fx->lifetime(0.5f);
    EXPECT_TRUE(fx->Particles().empty());
    fx->Play();
    EXPECT_TRUE(fx->isPlaying());
    // Sampling does not advance the effect: the same time and seed give the same particles twice.
    auto a = fx->ParticlesAt(0.25f);
    auto b = fx->ParticlesAt(0.25f);
    ASSERT_EQ(a.size(), 10u);
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position.x, b[i].position.x);
    fx->seed(2);
    EXPECT_NE(fx->ParticlesAt(0.25f)[0].position.x, a[0].position.x);
    // 0.6 seconds outlast the duration of 0.5, so the burst ends without a call to Stop.
    engine.AdvanceSeconds(0.6);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(fx->Particles().empty());
    fx->loop(true);
    fx->Play();
    // More than two durations pass, yet a looping effect goes on until Stop.
    engine.AdvanceSeconds(1.2);
    EXPECT_TRUE(fx->isPlaying());
    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());
}

} // namespace
