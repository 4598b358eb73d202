/*
 * Turns a key into a language table entry and shows it on a UI component, as text or as the sprite
 * of that name. Awake, SetKey, SetKeyValue and the bulk retranslation all end in Translate, which
 * finds the target component if none is held and then asks TranslatedText for the string. The bulk
 * calls start from a root supplied by one provider shared by both classes.
 */
#include "framework/tables/AutoTranslation.h"

#include "framework/foundation/util/TextCase.h"

#include <algorithm>
#include <cctype>

#include "framework/foundation/core/Log.h"
#include "framework/tables/TDLanguageTable.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace Ostrel {

namespace {

// The local static is built at first use, so a provider may be installed even during static
// initialisation. It is empty until SetUIRootProvider is called.
AutoTranslation::UIRootProvider& Provider() {
    static AutoTranslation::UIRootProvider provider;
    return provider;
}

std::string TranslatedText(const std::string& key, const std::optional<Args>& values) {
    std::string text = TDLanguageTable::Get(key);
    // Without stored values the table text is returned as it is, with no formatting pass.
    if (values) text = TDLanguageTable::FormatText(text, *values);
    return text;
}

template <class T>
void TranslateAllBelowRoot() {
    std::vector<T*> targets;
    if (Engine::Transform* root = AutoTranslation::uiRoot()) {
        targets = root->sceneObject()->template GetComponentsInChildren<T>(false);
    } else {
        targets = Engine::Object::FindAll<T>();
    }
    // The raw pointers become handles before the first Translate runs, so a target destroyed along
    // the way yields null and is skipped. Whether it is active is likewise tested only when its
    // turn comes.
    std::vector<Engine::Handle<T>> handles(targets.begin(), targets.end());
    for (auto& handle : handles) {
        if (T* t = handle.Get(); t != nullptr && t->isActiveAndEnabled()) t->Translate();
    }
}

} // namespace

void AutoTranslation::DeclareFields(Engine::FieldList<AutoTranslation>& f) {
    f.Add("m_Key", &AutoTranslation::m_Key).Add("m_Text", &AutoTranslation::m_Text).Add("m_Type", &AutoTranslation::m_Type);
}

void AutoTranslationImg::DeclareFields(Engine::FieldList<AutoTranslationImg>& f) {
    // The template field "m_Atlas" fills m_AtlasRef, not the member m_Atlas, which is set from
    // code through atlas().
    f.Add("m_Key", &AutoTranslationImg::m_Key).Add("m_Img", &AutoTranslationImg::m_Img).Add("m_Atlas", &AutoTranslationImg::m_AtlasRef);
}

void AutoTranslation::SetUIRootProvider(UIRootProvider provider) { Provider() = std::move(provider); }

// The provider is asked on each call and its answer is not kept, so a replaced root is picked up
// by the next retranslation.
Engine::Transform* AutoTranslation::uiRoot() { return Provider() ? Provider()() : nullptr; }

void AutoTranslation::Awake() {
    if (!m_Text) m_Text = sceneObject()->GetComponent<Engine::Text>();
    Translate();
}

void AutoTranslation::SetKey(const std::string& key) {
    m_Key = key;
    Translate();
}

void AutoTranslation::SetKeyValue(const std::string& key, const Args& values) {
    m_Key = key;
    // Kept so that a later ReTranslationAll can format the new language's text with the same
    // values.
    m_Value = values;
    Translate();
}

std::string AutoTranslation::PostProcess(const std::string& text, TransTxtPostType type) {
    // Also guards out[0] in the Capital1stAny case below.
    if (text.empty()) return text;
    std::string out = text;
    switch (type) {
    case TransTxtPostType::ToUpper:
        out = TextCase::ToUpper(text);
        break;
    case TransTxtPostType::ToLower:
        out = TextCase::ToLower(text);
        break;
    case TransTxtPostType::Capital1st:
        out = TextCase::Capital1st(text);
        break;
    case TransTxtPostType::Capital1stAny:
        // Changes a first byte of a..z only: "gold" becomes "Gold", while a text starting with a
        // digit or a non-ASCII letter stays as it is.
        if (out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
        break;
    case TransTxtPostType::None:
        break;
    }
    return out;
}

void AutoTranslation::Translate() {
    // Tried again here, so a Text added to the object after Awake is still found.
    if (!m_Text) m_Text = sceneObject()->GetComponent<Engine::Text>();
    Engine::Text* text = m_Text.Get();
    if (text == nullptr) {
        Log::e("Not Find Text Componment On:" + sceneObject()->name());
        return;
    }
    text->text(PostProcess(TranslatedText(m_Key, m_Value), m_Type));
}

void AutoTranslation::ReTranslationAll() { TranslateAllBelowRoot<AutoTranslation>(); }

void AutoTranslationImg::Awake() {
    if (!m_Img) m_Img = sceneObject()->GetComponent<Engine::Image>();
    Translate();
}

void AutoTranslationImg::SetKey(const std::string& key) {
    m_Key = key;
    Translate();
}

void AutoTranslationImg::SetKeyValue(const std::string& key, const Args& values) {
    m_Key = key;
    m_Value = values;
    Translate();
}

void AutoTranslationImg::Translate() {
    if (!m_Img) m_Img = sceneObject()->GetComponent<Engine::Image>();
    Engine::Image* image = m_Img.Get();
    if (image == nullptr) {
        Log::e("Not Find Image Componment On:" + sceneObject()->name());
        return;
    }
    const std::string name = TranslatedText(m_Key, m_Value);
    // An atlas set from code wins over the one referenced by the template.
    const std::shared_ptr<Engine::SpriteSet> atlas = m_Atlas ? m_Atlas : m_AtlasRef.Get();
    if (!atlas) return;
    // When the atlas has no sprite of that name, the image keeps its present sprite and size.
    if (auto sprite = atlas->Find(name)) {
        image->sprite(sprite);
        // Follows the assignment because the native size is that of the sprite now shown.
        image->SetNativeSize();
    }
}

// Reaches the image components only. Neither class derives from the other, so refreshing both
// texts and images takes both calls.
void AutoTranslationImg::ReTranslationAll() { TranslateAllBelowRoot<AutoTranslationImg>(); }

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::AutoTranslation)
ENGINE_REGISTER_COMPONENT(Ostrel::AutoTranslationImg)
ENGINE_REGISTER_FIELDS(Ostrel::AutoTranslation)
ENGINE_REGISTER_FIELDS(Ostrel::AutoTranslationImg)
