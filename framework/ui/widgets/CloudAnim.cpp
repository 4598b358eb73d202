/*
 * Moves the object sideways at a speed fixed for each pass, with its height computed from x and
 * not from time. When x leaves m_Rect, Update calls RandomPath, which picks direction, speed, base
 * height and wave size for the next pass.
 */
#include "framework/ui/widgets/CloudAnim.h"

#include <cmath>

#include "framework/foundation/util/RandomHelper.h"

namespace Ostrel {

void CloudAnim::DeclareFields(Engine::FieldList<CloudAnim>& f) {
    f.Add("m_Rect", &CloudAnim::m_Rect).Add("m_SpeedX", &CloudAnim::m_SpeedX).Add("m_R", &CloudAnim::m_R);
}

void CloudAnim::Awake() {
    m_OriPosition = transform()->localPosition();
    RandomPath(true);
}

void CloudAnim::RandomPath(bool ori) {
    int roll = RandomHelper::Range(0, 10);
    // An m_SpeedX of 30 or less gives a speed of 30.
    float speed = std::trunc(RandomHelper::Range(30.0f, m_SpeedX > 30 ? m_SpeedX : 30.0f));
    m_BaseY = m_OriPosition.y + static_cast<float>(RandomHelper::Range(10, 100));
    if (roll > 5) {
        speed = -speed;
        if (!ori) transform()->localPosition({m_Rect.xMax(), m_BaseY, 0});
    } else if (!ori) {
        transform()->localPosition({m_Rect.xMin(), m_BaseY, 0});
    }
    m_CurrentSpeed = speed;
    float h = m_Rect.height;
    m_R = RandomHelper::Range(15.0f, h > 15 ? h : 15.0f);
}

void CloudAnim::Update() {
    Engine::Vector3 p = transform()->localPosition();
    p.x += m_CurrentSpeed * Engine::Time::deltaTime();
    // One full wave spans 2 pi / 0.03, about 209 units of x, at any speed.
    p.y = m_BaseY + std::sin(0.03f * p.x) * m_R;
    transform()->localPosition(p);
    // Strict comparisons, so a cloud placed exactly on an edge still counts as inside.
    if (p.x > m_Rect.xMax() || p.x < m_Rect.xMin()) RandomPath(false);
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::CloudAnim)
ENGINE_REGISTER_FIELDS(Ostrel::CloudAnim)
