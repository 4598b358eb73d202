// UI components that translate themselves from the language table.
//
//   auto* t = go->AddComponent<AutoTranslation>();   // finds the Text on its object
//   t->SetKey("UI_Title");                            // stores and translates
//   t->SetKeyValue("UI_Gold", MakeArgs(12));         // with format arguments
//
// Both translate at creation and on ReTranslationAll, which reaches every
// active one below the UI root. The UI layer installs the root with
// SetUIRootProvider (this layer knows nothing of the UI manager); without a
// provider, or when it gives none, every loaded scene is searched.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/foundation/core/Args.h"
#include "platform/assets/Sprite.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "framework/foundation/core/EnumFieldNames.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Ostrel {

class AutoTranslation : public Engine::Component {
public:
    enum class TransTxtPostType : int { None = 0, ToUpper = 1, ToLower = 2, Capital1st = 3, Capital1stAny = 4 };
    using UIRootProvider = std::function<Engine::Transform*()>;
    // Template fields: "m_Key", "m_Text", "m_Type".
    static void DeclareFields(Engine::FieldList<AutoTranslation>& f);

    const std::string& sKey() const { return m_Key; }
    void SetKey(const std::string& key);
    void SetKeyValue(const std::string& key, const Args& values);
    virtual void Translate();

    void text(Engine::Text* value) { m_Text = value; }
    void type(TransTxtPostType value) { m_Type = value; }
    TransTxtPostType type() const { return m_Type; }

    // The case post-processing of Translate; an empty text stays empty.
    static std::string PostProcess(const std::string& text, TransTxtPostType type);

    static void ReTranslationAll();
    static void SetUIRootProvider(UIRootProvider provider);
    // The root ReTranslationAll walks; null: every loaded scene.
    static Engine::Transform* uiRoot();

protected:
    void Awake() override;

private:
    std::string m_Key;
    Engine::Handle<Engine::Text> m_Text;
    TransTxtPostType m_Type = TransTxtPostType::None;
    std::optional<Args> m_Value;
};

OSTREL_ENUM_FIELD_NAMES(AutoTranslation::TransTxtPostType, None, ToUpper, ToLower, Capital1st, Capital1stAny)

class AutoTranslationImg : public Engine::Component {
public:
    // Template fields: "m_Key", "m_Img", "m_Atlas" (a sprite set by resource path).
    static void DeclareFields(Engine::FieldList<AutoTranslationImg>& f);

    const std::string& sKey() const { return m_Key; }
    void SetKey(const std::string& key);
    void SetKeyValue(const std::string& key, const Args& values);
    virtual void Translate();

    void atlas(std::shared_ptr<Engine::SpriteSet> value) { m_Atlas = std::move(value); }
    void image(Engine::Image* value) { m_Img = value; }

    static void ReTranslationAll();

protected:
    void Awake() override;

private:
    std::shared_ptr<Engine::SpriteSet> m_Atlas;  // set at run time; else m_AtlasRef
    Engine::AssetRef<Engine::SpriteSet> m_AtlasRef;
    std::string m_Key;
    Engine::Handle<Engine::Image> m_Img;
    std::optional<Args> m_Value;
};

} // namespace Ostrel
