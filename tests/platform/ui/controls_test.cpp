/*
 * Checks toggles, toggle groups, sliders and input fields, both through their properties and
 * through scripted pointer and keyboard input. Controls are built under one canvas, and taps find
 * them by a path of object names such as Canvas/Sound, so the names given at creation matter.
 * Input calls only queue steps; PlayScript carries them out, so results are checked after it.
 * Listeners collect the notices, and comparing the whole list catches extra, missing and
 * misordered ones.
 */
#include "ui_fixture.h"

namespace Engine {
namespace {

using testing::UIFixture;

class ControlsTest : public UIFixture {
protected:
    // The control goes on an object that already has a graphic, which gives the pointer something
    // to hit. Positions are measured from the canvas centre.
    template <class C>
    C* MakeControl(const std::string& name, Vector2 pos = {0, 0}, Vector2 size = {100, 100}) {
        return MakeGraphic(name, m_Canvas, pos, size)->sceneObject()->template AddComponent<C>();
    }
    Canvas* m_Canvas = MakeCanvas("Canvas");
};

TEST_F(ControlsTest, ToggleFlipsOnClickAndReportsChanges) {
    Toggle* t = MakeControl<Toggle>("Sound");
    Image* check = MakeGraphic("Check", t, {0, 0}, {50, 50});
    t->graphic(check);
    EXPECT_EQ(check->renderAlpha(), 0.0f);
    std::vector<bool> seen;
    t->onValueChanged().AddListener([&](bool v) { seen.push_back(v); });
    InputScript::TapObject("Canvas/Sound");
    InputScript::TapObject("Canvas/Sound");
    PlayScript();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // The silent setter sends no notice but must still update the check mark. Setting the same
    // value again afterwards is no change, so the count stays at two.
    t->SetIsOnWithoutNotify(true);
    EXPECT_EQ(check->renderAlpha(), 1.0f);
    t->isOn(true);
    EXPECT_EQ(seen.size(), 2u);
    // A tap on a control that is not interactable is ignored, so the toggle stays on.
    t->interactable(false);
    InputScript::TapObject("Canvas/Sound");
    PlayScript();
    EXPECT_TRUE(t->isOn());
}

TEST_F(ControlsTest, ToggleGroupKeepsAtMostOneOn) {
    ToggleGroup* group = m_Canvas->sceneObject()->AddComponent<ToggleGroup>();
    Toggle* a = MakeControl<Toggle>("A", {-200, 0});
    Toggle* b = MakeControl<Toggle>("B", {0, 0});
    Toggle* c = MakeControl<Toggle>("C", {200, 0});
    a->isOn(true);
    b->isOn(true);
    // A and B are both on when they join. A joins first and stays on until B joins and switches it
    // off.
    for (Toggle* t : {a, b, c}) t->group(group);
    EXPECT_FALSE(a->isOn()) << "joining while on turns the others off";
    EXPECT_TRUE(b->isOn());

    std::vector<std::string> log;
    for (Toggle* t : {a, b, c}) t->onValueChanged().AddListener([&log, t](bool v) { log.push_back(t->name() + (v ? "+" : "-")); });
    InputScript::TapObject("Canvas/C");
    PlayScript();
    // The toggle that gives way reports before the one that takes over.
    EXPECT_EQ(log, (std::vector<std::string>{"B-", "C+"}));
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{c}));

    // Without switching off, the one that is on stays on.
    log.clear();
    InputScript::TapObject("Canvas/C");
    PlayScript();
    EXPECT_TRUE(c->isOn());
    // Tapping the toggle that is already on sends another on notice, with no off notice in
    // between, although its state does not change.
    EXPECT_EQ(log, (std::vector<std::string>{"C+"}));

    group->allowSwitchOff(true);
    c->isOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    c->isOn(true);
    group->SetAllTogglesOff(false);
    EXPECT_EQ(group->GetFirstActiveToggle(), nullptr);

    group->allowSwitchOff(false);
    // All toggles are off and switching off is no longer allowed. Enabling the group again makes
    // it repair this by turning on the first toggle that joined.
    group->enabled(false);
    group->enabled(true);
    EXPECT_EQ(group->GetFirstActiveToggle(), a) << "enabling makes the state valid: the first is on";

    // A destroyed toggle leaves the group.
    Object::DestroyImmediate(a->sceneObject());
    EXPECT_EQ(group->toggles().size(), 2u);
}

TEST_F(ControlsTest, SliderClampsRoundsAndFollowsThePointer) {
    Slider* s = MakeControl<Slider>("Volume", {0, 0}, {200, 20});
    RectTransform* fillArea = RectTransform::Create("FillArea", s->transform());
    fillArea->SetAnchors({0, 0}, {1, 1});
    fillArea->sizeDelta({0, 0});
    RectTransform* fill = RectTransform::Create("Fill", fillArea);
    // The slider shows its value by moving the anchors of this rect inside the stretched fill
    // area, so the checks read anchors and not sizes.
    s->fillRect(fill);
    s->minValue(0);
    s->maxValue(10);
    std::vector<float> seen;
    s->onValueChanged().AddListener([&](float v) { seen.push_back(v); });
    s->value(25);
    EXPECT_EQ(s->value(), 10);
    s->value(-3);
    EXPECT_EQ(s->value(), 0);
    s->wholeNumbers(true);
    s->value(3.4f);
    EXPECT_EQ(s->value(), 3);
    // The value 3 in the range 0 to 10 puts the fill's right anchor at 0.3.
    EXPECT_EQ(fill->anchorMax().x, 0.3f);
    EXPECT_EQ(seen, (std::vector<float>{10, 0, 3}));

    // Press at a quarter of the width, drag to three quarters.
    InputScript::Drag({540 - 50, 960}, {540 + 50, 960}, 2);
    PlayScript();
    EXPECT_EQ(s->value(), 8) << "7.5 rounds to 8";
    // The press at a quarter rounds 2.5 to 3: no change, no notice.
    EXPECT_EQ(seen, (std::vector<float>{10, 0, 3, 5, 8}));

    s->direction(Slider::Direction::RightToLeft);
    s->SetValueWithoutNotify(2);
    // From right to left, the value 2 of 10 fills the last fifth, from 0.8 to 1.
    EXPECT_EQ(fill->anchorMin().x, 0.8f);
    EXPECT_EQ(fill->anchorMax().x, 1.0f);
}

TEST_F(ControlsTest, InputFieldTakesTypedTextWhileFocused) {
    InputField* field = MakeControl<InputField>("Name", {0, 0}, {300, 40});
    Text* label = MakeGraphic<Text>("Label", field);
    Text* hint = MakeGraphic<Text>("Hint", field);
    // The texts lie over the field and are taken out of hit testing, so that the tap lands on the
    // field itself.
    label->raycastTarget(false);
    hint->raycastTarget(false);
    field->textComponent(label);
    field->placeholder(hint);
    // The limit counts characters, not bytes. The first text has three characters in four bytes,
    // so two of the next four still fit, and the backspace then removes one.
    field->characterLimit(5);
    std::vector<std::string> changes, ends;
    field->onValueChanged().AddListener([&](const std::string& s) { changes.push_back(s); });
    field->onEndEdit().AddListener([&](const std::string& s) { ends.push_back(s); });
    EXPECT_TRUE(hint->enabled());

    InputScript::TypeText("ignored"); // not focused yet
    InputScript::TapObject("Canvas/Name");
    InputScript::TypeText("ab\xc3\xa9");
    InputScript::TypeText("cdef");
    InputScript::TypeText("\b");
    InputScript::KeyDown(KeyCode::Return);
    PlayScript();
    // The literal is split because a hex escape would otherwise take the following c as another
    // digit.
    EXPECT_EQ(field->text(), "ab\xc3\xa9" "c");
    // There is one notice for each typed piece, not one for each character.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab\xc3\xa9", "ab\xc3\xa9" "cd", "ab\xc3\xa9" "c"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"ab\xc3\xa9" "c"}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(label->text(), field->text());
    EXPECT_FALSE(hint->enabled());
}

// Text set from code passes through the same kind of filter: a minus sign counts only at the
// front, and a second decimal point is dropped.
TEST_F(ControlsTest, InputFieldContentTypesFilterCharacters) {
    InputField* field = MakeControl<InputField>("Field");
    struct Case { InputField::ContentType type; const char* in; const char* out; };
    const Case cases[] = {
        {InputField::ContentType::IntegerNumber, "-12a3-4", "-1234"},
        {InputField::ContentType::DecimalNumber, "1.5.2", "1.52"},
        {InputField::ContentType::Alphanumeric, "a b_c9", "abc9"},
        {InputField::ContentType::Pin, "12ab34", "1234"},
        {InputField::ContentType::Standard, "line\nbreak", "linebreak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The type is set before the text, because the filter in force at that moment decides what
        // is kept.
        field->contentType(c.type);
        field->text(c.in);
        EXPECT_EQ(field->text(), c.out);
    }
    Text* label = MakeGraphic<Text>("Label", field);
    field->textComponent(label);
    field->contentType(InputField::ContentType::Password);
    field->text("s3cr\xc3\xa9t");
    // One star stands for each character: the text is seven bytes long but has six characters.
    EXPECT_EQ(label->text(), "******");
}

TEST_F(ControlsTest, TapElsewhereEndsTheEdit) {
    InputField* field = MakeControl<InputField>("Field");
    int ends = 0;
    field->onEndEdit().AddListener([&](const std::string&) { ++ends; });
    InputScript::TapObject("Canvas/Field");
    PlayScript();
    EXPECT_TRUE(field->isFocused());
    // The field covers 100 by 100 units around the centre, so this corner point misses it. Losing
    // focus ends the edit once, without the Return key.
    InputScript::TapScreen({10, 10});
    PlayScript();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, 1);
}

} // namespace
} // namespace Engine
