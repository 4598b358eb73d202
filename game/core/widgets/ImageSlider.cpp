/*
 * Turns a current and a maximum value into one share that drives both the bar's fill and the
 * head's position, and writes the pair as text. Each target is skipped when its handle is empty.
 */
#include "game/core/widgets/ImageSlider.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

namespace Corbell::Game {

void ImageSlider::DeclareFields(Engine::FieldList<ImageSlider>& f) {
    f.Add("m_SliderImg", &ImageSlider::m_SliderImg)
        .Add("m_SliderHead", &ImageSlider::m_SliderHead)
        .Add("m_SliderText", &ImageSlider::m_SliderText);
}

void ImageSlider::Set(float curValue, float maxValue) {
    SetText(fmt::format("{}/{}", curValue, maxValue));
    // 30 of 120 gives 0.25, which puts the head at x = 50 on a bar 200 wide.
    const float share = maxValue > 0 ? curValue / maxValue : 0.0f;
    Engine::Image* bar = m_SliderImg.Get();
    if (bar != nullptr) bar->fillAmount(share);
    if (Engine::RectTransform* head = m_SliderHead.Get()) {
        // Without a bar there is no width to measure, so the head stays at 0.
        const float width = bar != nullptr ? bar->rectTransform()->rect().width : 0.0f;
        head->anchoredPosition({share * width, 0});
    }
}

void ImageSlider::SetText(const std::string& msg) {
    if (Engine::Text* text = m_SliderText.Get()) text->text(msg);
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::ImageSlider)
ENGINE_REGISTER_FIELDS(Corbell::Game::ImageSlider)
