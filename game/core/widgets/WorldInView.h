// Keeping a scene's world in view between a header and a banner's place on a
// screen of any shape:
//
//   KeepWorldInView  on a camera: the world's rows from `m_Low` to `m_High`
//                    (along the camera's up: world y for an upright camera,
//                    world z for one looking straight down) stay clear of
//                    `m_Top` at the
//                    screen's top and `m_Bottom` at its foot (both in units
//                    of a screen `m_ReferenceWidth` wide, as the header and
//                    the banner are sized by the width). Where the rows fit
//                    at the camera's own size and place, it keeps them; where
//                    they fit at its size only, the camera slides the least
//                    that brings them in; where they do not fit, its size
//                    grows until they fill the room, centred in it. On a
//                    screen narrower than the reference (`m_ReferenceWidth`
//                    by `m_ReferenceHeight`: a phone taller than 9:16) the
//                    view first widens to show the reference's width, so the
//                    world is never drawn larger than there. The size
//                    is the view's half-height: an orthographic camera's own,
//                    or, for a perspective one, the half-height it sees at
//                    `m_Distance` ahead (where the rows lie); such a camera
//                    grows by moving back along its view.
//   StayOverWorld    on a rect of a canvas over that world (anchors and pivot
//                    at its parent's centre, the parent as tall as the
//                    screen): it stays over the world place it was drawn
//                    over on the reference screen (a canvas `m_ReferenceHeight`
//                    tall), moved with the world as the camera moves and
//                    grows, so lines saying what to do keep their place by the
//                    things they speak of. As the world is never drawn larger
//                    than on the reference screen, neither is the rect: it
//                    shrinks with the world, never grows past its own size.
//
// Both settle when they wake and again each frame before drawing; taps go
// through the same camera, so they follow.
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

class KeepWorldInView : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<KeepWorldInView>& f);
    // Sizes and places the camera for its screen now.
    void Fit();
    // The same, unless it was done this frame for the screen's size now (its
    // own late update and each follower ask for it every frame).
    void FitThisFrame();
    // The camera's size and height (along its up) as the scene has them,
    // before any fit.
    float designSize();
    float designY();
    // Its size and height now.
    float size() const;
    float centre() const;

    float m_Top = 0;    // kept clear at the screen's top
    float m_Bottom = 0; // and at its foot
    float m_ReferenceWidth = 1080;
    float m_ReferenceHeight = 1920; // the reference screen's, with its width
    float m_Low = 0; // the world's rows to keep in view
    float m_High = 0;
    float m_Distance = 10; // a perspective camera's, from it to the rows

protected:
    void Awake() override { Fit(); }
    void LateUpdate() override { FitThisFrame(); }

private:
    void Remember();
    int64_t m_FittedFrame = -1; // the frame and screen pixels of the last fit
    float m_FittedWidth = 0, m_FittedHeight = 0;
    bool m_Remembered = false;
    float m_DesignSize = 0;
    float m_DesignY = 0;
    float m_DesignDepth = 0; // along its view
};

class StayOverWorld : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<StayOverWorld>& f);
    // Scales and places the rect over its world place now.
    void Follow();

    Engine::Handle<KeepWorldInView> m_View;
    float m_ReferenceHeight = 1920;

protected:
    void Awake() override { Follow(); }
    void LateUpdate() override { Follow(); }

private:
    bool m_Remembered = false;
    Engine::Vector2 m_DesignPlace;
};

} // namespace Corbell::Game
