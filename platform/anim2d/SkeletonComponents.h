// The skeleton on an object: SceneSkeleton in the world (a world renderer,
// drawn by platform/render) and UISkeleton under a canvas (a graphic whose
// mesh the canvas renderer draws over its main texture). Both carry a
// Skeleton2D:
//
//   definition   the skeleton data (scene files: "skeleton", a resource
//                path of a "*.skeleton.json" file)
//   Reload(overwrite)   builds the pose and the tracks from the definition,
//                wearing "skin" and playing "animation" ("loop") on track 0;
//                without overwrite a skeleton already built stays as it is.
//                Runs at Awake (without overwrite).
//   pose(), tracks()    null until built
//   atlasOverride       a texture drawn in place of every picture's own
//                (the pictures' regions read from it); null: their own
//   Advance(seconds)    tracks advance, then their keys apply to the pose;
//                every frame's Update advances by the game's delta time
//
// Drawn (SceneSkeleton): each slot that shows a picture, in slot order, at
// the slot's rest placement, the picture's pivot on the slot, one world unit
// per pixelsPerUnit skeleton pixels, tinted by the slot colour, `color` and
// the material's "_Color" (the renderer's material, else the picture's,
// else the skeleton's atlas material).
#pragma once

#include <memory>
#include <string>

#include "platform/anim2d/SkeletonDefinition.h"
#include "platform/anim2d/SkeletonPose.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/graphics/WorldRenderer.h"
#include "platform/ui/Graphic.h"

namespace Engine {

class Skeleton2D {
public:
    Skeleton2D() = default;
    // A copy keeps the set-up (definition, skin, animation, override), not
    // the built pose: a clone builds its own.
    Skeleton2D(const Skeleton2D& other);
    Skeleton2D& operator=(const Skeleton2D&) = delete;
    virtual ~Skeleton2D() = default;

    const SkeletonDefinitionPtr& definition() const { return m_Definition; }
    // Sets the data only; Reload(true) builds it.
    void definition(SkeletonDefinitionPtr value) { m_Definition = std::move(value); }

    const std::string& startSkin() const { return m_StartSkin; }
    void startSkin(std::string value) { m_StartSkin = std::move(value); }
    const std::string& startAnimation() const { return m_StartAnimation; }
    void startAnimation(std::string value) { m_StartAnimation = std::move(value); }
    bool startLoop() const { return m_StartLoop; }
    void startLoop(bool value) { m_StartLoop = value; }

    // False with nothing built when there is no definition (logged).
    bool Reload(bool overwrite);
    bool built() const { return m_Pose != nullptr; }
    SkeletonPose* pose() { return m_Pose.get(); }
    const SkeletonPose* pose() const { return m_Pose.get(); }
    AnimationTracks* tracks() { return m_Tracks.get(); }
    const AnimationTracks* tracks() const { return m_Tracks.get(); }

    const std::shared_ptr<Texture>& atlasOverride() const { return m_AtlasOverride; }
    void atlasOverride(std::shared_ptr<Texture> value) { m_AtlasOverride = std::move(value); }

    void Advance(float seconds);

protected:
    // Loads the definition named in the scene file, when one was named.
    void ResolveDefinitionRef();
    template <class T>
    static void DeclareSkeletonFields(FieldList<T>& f) {
        f.Add("skeleton", &T::m_DefinitionRef)
            .Add("skin", &T::m_StartSkin)
            .Add("animation", &T::m_StartAnimation)
            .Add("loop", &T::m_StartLoop);
    }

    AssetRef<SkeletonDefinition> m_DefinitionRef;
    std::string m_StartSkin;
    std::string m_StartAnimation;
    bool m_StartLoop = true;

private:
    SkeletonDefinitionPtr m_Definition;
    std::unique_ptr<SkeletonPose> m_Pose;
    std::shared_ptr<AnimationTracks> m_Tracks; // shared: Advance keeps it alive across a reload by a listener
    std::shared_ptr<Texture> m_AtlasOverride;
};

class SceneSkeleton : public WorldRenderer, public Skeleton2D {
public:
    static void DeclareFields(FieldList<SceneSkeleton>& f);
    SceneSkeleton() = default;
    SceneSkeleton(const SceneSkeleton& other);

    Color color() const { return m_Color; }
    void color(Color value) { m_Color = value; }

protected:
    void Awake() override;
    void Update() override;

private:
    friend class Skeleton2D;
    Color m_Color = Color::white();
};

class UISkeleton : public Graphic, public Skeleton2D {
public:
    static void DeclareFields(FieldList<UISkeleton>& f);
    UISkeleton() = default;
    UISkeleton(const UISkeleton& other);

    // The one texture its geometry reads: the override, else the texture of
    // the first slot that shows a picture (null when nothing is built).
    std::shared_ptr<Texture> mainTexture() const override;

protected:
    void Awake() override;
    void Update() override;
    // One quad per slot that shows a picture from the main texture, in slot
    // order, one canvas unit per skeleton pixel around the rect's pivot,
    // tinted by the slot colour and `color`. Pictures from another texture
    // are left out: repacking a skin puts every picture in one atlas.
    void OnPopulateMesh(VertexHelper& vh) const override;
};

} // namespace Engine
