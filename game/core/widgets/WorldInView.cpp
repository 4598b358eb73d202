#include "game/core/widgets/WorldInView.h"

#include <algorithm>
#include <cmath>

#include "game/core/widgets/FitInParent.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"

namespace Corbell::Game {

// ---- KeepWorldInView ---------------------------------------------------------------------

void KeepWorldInView::DeclareFields(Engine::FieldList<KeepWorldInView>& f) {
    f.Add("m_Top", &KeepWorldInView::m_Top)
        .Add("m_Bottom", &KeepWorldInView::m_Bottom)
        .Add("m_ReferenceWidth", &KeepWorldInView::m_ReferenceWidth)
        .Add("m_ReferenceHeight", &KeepWorldInView::m_ReferenceHeight)
        .Add("m_Low", &KeepWorldInView::m_Low)
        .Add("m_High", &KeepWorldInView::m_High)
        .Add("m_Distance", &KeepWorldInView::m_Distance);
}

namespace {
// A perspective camera's half-height seen one unit ahead.
float HalfHeightPerUnit(const Engine::Camera& camera) {
    return std::tan(camera.fieldOfView() * 0.5f * Engine::MathF::Deg2Rad);
}

// Changes smaller than these (world or canvas units, scale) are float
// rounding of a place already set: not written, so nothing is redrawn.
constexpr float kPlaceEpsilon = 1e-4f;
constexpr float kScaleEpsilon = 1e-6f;

bool Differs(float a, float b, float epsilon) { return std::fabs(a - b) > epsilon; }
} // namespace

void KeepWorldInView::Remember() {
    if (m_Remembered) return;
    const Engine::Camera* camera = GetComponent<Engine::Camera>();
    if (camera == nullptr) return;
    m_Remembered = true;
    m_DesignSize = camera->orthographic() ? camera->orthographicSize() : m_Distance * HalfHeightPerUnit(*camera);
    m_DesignY = centre();
    m_DesignDepth = Engine::Vector3::Dot(transform()->position(), transform()->forward());
}

float KeepWorldInView::size() const {
    const Engine::Camera* camera = GetComponent<Engine::Camera>();
    if (camera == nullptr) return 0;
    if (camera->orthographic()) return camera->orthographicSize();
    const float back = m_DesignDepth - Engine::Vector3::Dot(transform()->position(), transform()->forward());
    return (m_Distance + back) * HalfHeightPerUnit(*camera);
}

float KeepWorldInView::centre() const { return Engine::Vector3::Dot(transform()->position(), transform()->up()); }

float KeepWorldInView::designSize() {
    Remember();
    return m_DesignSize;
}

float KeepWorldInView::designY() {
    Remember();
    return m_DesignY;
}

void KeepWorldInView::Fit() {
    Engine::Camera* camera = GetComponent<Engine::Camera>();
    if (camera == nullptr) return;
    Remember();
    const float width = static_cast<float>(camera->pixelWidth());
    const float height = static_cast<float>(camera->pixelHeight());
    m_FittedFrame = Engine::Time::frameCount();
    m_FittedWidth = width;
    m_FittedHeight = height;
    const float rows = m_High - m_Low;
    if (width <= 0 || height <= 0 || rows <= 0 || m_DesignSize <= 0 || m_ReferenceWidth <= 0 || m_ReferenceHeight <= 0)
        return;
    const float top = m_Top * width / m_ReferenceWidth;
    const float bottom = m_Bottom * width / m_ReferenceWidth;
    const float room = std::max(height - top - bottom, 1.0f);
    // Half the view's height: the scene's, unless the rows need more, or the
    // screen is narrower than the reference (a phone taller than 9:16): then
    // the view widens to the reference's width, so the world is never drawn
    // larger than there (it would run off the screen's sides, and the canvas
    // over it grow past its own size).
    float size = m_DesignSize;
    const float wide = m_DesignSize * (m_ReferenceWidth * height) / (m_ReferenceHeight * width);
    if (wide > size) size = wide;
    if (rows * height / (2 * size) > room) size = rows * height / (2 * room);
    // The camera heights that show the top row under the header and the
    // bottom row over the banner's place.
    const float perPixel = 2 * size / height;
    const float lowest = m_High - size + top * perPixel;
    const float highest = m_Low + size - bottom * perPixel;
    const float y = ClampOrMiddle(m_DesignY, lowest, highest);
    // Slid along its up; a perspective camera grown moves back along its view.
    const Engine::Vector3 at = transform()->position();
    const Engine::Vector3 up = transform()->up(), forward = transform()->forward();
    Engine::Vector3 to = at + up * (y - Engine::Vector3::Dot(at, up));
    if (camera->orthographic()) {
        if (Differs(camera->orthographicSize(), size, kScaleEpsilon)) camera->orthographicSize(size);
    } else {
        const float back = size == m_DesignSize ? 0 : size / HalfHeightPerUnit(*camera) - m_Distance;
        to = to + forward * (m_DesignDepth - back - Engine::Vector3::Dot(at, forward));
    }
    if ((to - at).magnitude() > kPlaceEpsilon) transform()->position(to);
}

void KeepWorldInView::FitThisFrame() {
    const Engine::Camera* camera = GetComponent<Engine::Camera>();
    if (camera == nullptr) return;
    if (m_FittedFrame == Engine::Time::frameCount() && static_cast<float>(camera->pixelWidth()) == m_FittedWidth &&
        static_cast<float>(camera->pixelHeight()) == m_FittedHeight)
        return;
    Fit();
}

// ---- StayOverWorld -----------------------------------------------------------------------

void StayOverWorld::DeclareFields(Engine::FieldList<StayOverWorld>& f) {
    f.Add("m_View", &StayOverWorld::m_View).Add("m_ReferenceHeight", &StayOverWorld::m_ReferenceHeight);
}

void StayOverWorld::Follow() {
    KeepWorldInView* view = m_View.Get();
    Engine::RectTransform* own = Engine::RectTransform::Of(this);
    Engine::RectTransform* parent = own ? own->parentRect() : nullptr;
    if (view == nullptr || parent == nullptr) return;
    if (!m_Remembered) {
        m_Remembered = true;
        m_DesignPlace = own->anchoredPosition();
    }
    view->FitThisFrame();
    const Engine::Camera* camera = view->GetComponent<Engine::Camera>();
    const float designSize = view->designSize();
    const float size = view->size();
    if (camera == nullptr || designSize <= 0 || size <= 0 || m_ReferenceHeight <= 0) return;
    // Canvas units a world unit on the reference screen and now.
    const float designUnit = m_ReferenceHeight / (2 * designSize);
    const float unit = parent->rect().height / (2 * size);
    const float scale = unit / designUnit;
    const float rise = (view->designY() - view->centre()) * unit;
    const Engine::Vector2 place(m_DesignPlace.x * scale, m_DesignPlace.y * scale + rise);
    const Engine::Vector3 now = transform()->localScale();
    if (Differs(now.x, scale, kScaleEpsilon) || Differs(now.y, scale, kScaleEpsilon))
        transform()->localScale(Engine::Vector3(scale, scale, now.z));
    const Engine::Vector2 at = own->anchoredPosition();
    if (Differs(at.x, place.x, kPlaceEpsilon) || Differs(at.y, place.y, kPlaceEpsilon)) own->anchoredPosition(place);
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::KeepWorldInView)
ENGINE_REGISTER_FIELDS(Corbell::Game::KeepWorldInView)
ENGINE_REGISTER_COMPONENT(Corbell::Game::StayOverWorld)
ENGINE_REGISTER_FIELDS(Corbell::Game::StayOverWorld)
