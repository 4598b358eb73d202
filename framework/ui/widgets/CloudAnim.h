// A cloud drifting across an area on a sine path; when it leaves the area it
// re-enters from the edge it drifts away from, on a new random path.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"

namespace Ostrel {

class CloudAnim : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<CloudAnim>& f);

    // `ori`: the first pass, which starts where the cloud was placed.
    void RandomPath(bool ori);

    float currentSpeed() const { return m_CurrentSpeed; }
    float baseY() const { return m_BaseY; }

    Engine::Rect m_Rect; // the area, in local coordinates
    float m_SpeedX = 10;
    float m_R = 5;

protected:
    void Awake() override;
    void Update() override;

private:
    float m_BaseY = 0;
    float m_CurrentSpeed = 0;
    Engine::Vector3 m_OriPosition;
};

} // namespace Ostrel
