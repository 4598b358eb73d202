// A bar showing a current and a maximum value: the text "cur/max", the
// filled image at cur / max, and the optional head marker at that share of
// the bar's width. A maximum of 0 (or less) shows an empty bar.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"

#include <string>

namespace Engine {
class Image;
class RectTransform;
class Text;
} // namespace Engine

namespace Corbell::Game {

class ImageSlider : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<ImageSlider>& f);

    void Set(float curValue, float maxValue);
    void SetText(const std::string& msg);

    Engine::Handle<Engine::Image> m_SliderImg;
    Engine::Handle<Engine::RectTransform> m_SliderHead;
    Engine::Handle<Engine::Text> m_SliderText;
};

} // namespace Corbell::Game
