// KeepInRoom: a FitInParent that stays where it was laid out when it can.
// Where the room left between the margins holds the rect at its design size,
// it keeps its laid-out height, or moves the least that brings it inside;
// where the room is smaller it shrinks to fit and sits centred in the room,
// as a FitInParent does.
#pragma once

#include "game/core/widgets/FitInParent.h"
#include "platform/engine/Math.h"
#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

class KeepInRoom : public FitInParent {
public:
    static void DeclareFields(Engine::FieldList<KeepInRoom>& f);

protected:
    void Awake() override;
    float CentreY(float roomHeight, float height) const override;

private:
    float m_LaidOutY = 0; // the anchored height it was laid out at
};

} // namespace Corbell::Game
