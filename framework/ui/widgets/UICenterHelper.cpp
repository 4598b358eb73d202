/*
 * Sets two elements side by side around x = 0 by changing only their local x. The first is placed
 * by its middle and the second by its left edge.
 */
#include "framework/ui/widgets/UICenterHelper.h"

namespace Ostrel {

namespace {

void SetLocalX(Engine::Component* c, float x) {
    Engine::Vector3 p = c->transform()->localPosition();
    c->transform()->localPosition({x, p.y, p.z});
}

} // namespace

void UICenterHelper::CenterImageWithText(Engine::Image* img, Engine::Text* text, float offset) {
    if (!img || !text) return;
    float wi = img->preferredWidth();
    float wt = text->preferredWidth();
    // Widths 40 and 100 with offset 10 give a left edge of -75, so the image goes to -55 and the
    // text starts at -25.
    float left = -(wi + wt + offset) / 2;
    SetLocalX(img, left + wi / 2);
    SetLocalX(text, left + wi + offset);
}

void UICenterHelper::CenterTextWithText(Engine::Text* textOne, Engine::Text* textTwo, float offset) {
    if (!textOne || !textTwo) return;
    float w1 = textOne->preferredWidth();
    float w2 = textTwo->preferredWidth();
    float left = -(w1 + w2 + offset) / 2;
    SetLocalX(textOne, left + w1 / 2);
    SetLocalX(textTwo, left + w1 + offset);
}

} // namespace Ostrel
