/*
 * Deals icons of three kinds at random over the slots of the groups and watches for the moment
 * they are sorted. Start first listens for OnMoveItemSuccess, then gives each kind its picture
 * (RandomIcon) and scatters the icons (Init). After that the manager acts only on the event: each
 * successful move makes it ask every group whether its slots match, and the first full match sends
 * OnPassSmallGame. Kinds are told apart by object name, so the pictures play no part in the
 * judging.
 */
#include "game/minigames/classification/Classification.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "game/core/base/EventID.h"
#include "game/core/tables/TDGuessnameTable.h"
#include "game/minigames/SmallGameWords.h"
#include "game/minigames/appicons/AppIcons.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Corbell::Game {

namespace {
// Runs at load, before a scene can ask for its words. The scene name must equal the one the panel
// looks up, or the default headline is shown.
[[maybe_unused]] const bool kClassificationWords =
    SmallGameWords::Register("Classification", "SmallGame_Classification_Won", "");
} // namespace

// ---- a group ----

void GroupManager::DeclareFields(Engine::FieldList<GroupManager>& f) { f.Add("gridList", &GroupManager::gridList); }

// Only the first child of each listed slot counts as its icon, and null slots are skipped. Four
// icons named alike match; three alike, or four with one of another name, do not.
bool GroupManager::IsMatching() const {
    std::vector<const Engine::SceneObject*> icons;
    for (const auto& slot : gridList)
        if (slot && slot->childCount() > 0) icons.push_back(slot->GetChild(0)->sceneObject());
    // An empty group passes, since twelve icons in fours fill only three groups and further ones
    // must be left empty.
    if (icons.empty()) return true;
    if (icons.size() != 4) return false;
    for (const Engine::SceneObject* icon : icons)
        if (icon->name() != icons.front()->name()) return false;
    return true;
}

// ---- the manager ----

ClassificationManager::ClassificationManager(const ClassificationManager& o)
    : SmallGameMgrBase(o), groupManager(o.groupManager), appIconList(o.appIconList), iconGroups(o.iconGroups) {}

// These are the same three members the copy constructor takes over; a new declared field belongs
// in both, or a copied manager starts without its value.
void ClassificationManager::DeclareFields(Engine::FieldList<ClassificationManager>& f) {
    f.Inherit<SmallGameMgrBase>()
        .Add("groupManager", &ClassificationManager::groupManager)
        .Add("appIconList", &ClassificationManager::appIconList)
        .Add("iconGroups", &ClassificationManager::iconGroups);
}

void ClassificationManager::Start() {
    // The flag pairs Register with UnRegister, so the handler is registered at most once and
    // OnDestroy removes only what was added.
    if (!m_Listening) {
        m_Listening = true;
        Ostrel::EventSystem::S().Register(EventID::OnMoveItemSuccess,
                                          Ostrel::OnEvent(this, &ClassificationManager::OnMoveItemSuccessMethod));
    }
    // Pictures come before the scattering: RandomIcon finds icons as children of iconGroups, and
    // Init moves icons to other parents.
    RandomIcon();
    Init();
}

void ClassificationManager::OnDestroy() {
    SmallGameMgrBase::OnDestroy();
    if (m_Listening) {
        m_Listening = false;
        Ostrel::EventSystem::S().UnRegister(EventID::OnMoveItemSuccess,
                                            Ostrel::OnEvent(this, &ClassificationManager::OnMoveItemSuccessMethod));
    }
}

std::shared_ptr<Engine::Sprite> ClassificationManager::LoadSpriteByName(const std::string& texName) {
    return AppIcons::Load(texName);
}

void ClassificationManager::RandomIcon() {
    // One sprite per non-null table row, in table order, so an index in ImgIndex points into this
    // list and not into the table. An icon that fails to load still takes its place as a null
    // entry.
    sprite.clear();
    for (const auto& row : TDGuessnameTable::dataList())
        if (row) sprite.push_back(LoadSpriteByName(row->icon()));
    const int count = static_cast<int>(sprite.size());
    if (count == 0) {
        Ostrel::Log::e("Classification: the guess-name table has no rows; the icons keep their pictures");
        return;
    }
    const bool distinctPossible = count >= kKinds;
    if (!distinctPossible)
        Ostrel::Log::e("Classification: " + std::to_string(count) + " pictures for three kinds; some repeat");
    // Draws all three indices again until they differ: with 5 pictures, 2, 4, 2 is rejected and 2,
    // 4, 0 is kept. With one or two pictures three different indices cannot exist, so the first
    // draw is taken; otherwise the loop would never end.
    while (true) {
        for (int& index : ImgIndex) {
            index = Engine::EngineRandom::Range(0, count);
            Ostrel::Log::i("Classification: picture " + std::to_string(index));
        }
        const bool distinct = ImgIndex[0] != ImgIndex[1] && ImgIndex[0] != ImgIndex[2] && ImgIndex[1] != ImgIndex[2];
        if (distinct || !distinctPossible) break;
    }
    // Kind j is the set of children under iconGroups[j], and they all get the one picture
    // ImgIndex[j]. Both bounds are checked because the length of iconGroups comes from its
    // declared field.
    for (std::size_t j = 0; j < iconGroups.size() && j < ImgIndex.size(); ++j) {
        Engine::Transform* parent = iconGroups[j].Get();
        if (parent == nullptr) continue;
        for (int c = 0; c < parent->childCount(); ++c)
            if (auto* img = parent->GetChild(c)->sceneObject()->GetComponent<Engine::Image>())
                img->sprite(sprite[static_cast<std::size_t>(ImgIndex[j])]);
    }
}

void ClassificationManager::Init() {
    std::vector<Engine::Transform*> slots;
    for (const auto& g : groupManager) {
        if (!g) continue;
        Engine::Transform* t = g->transform();
        for (int i = 0; i < t->childCount(); ++i) slots.push_back(t->GetChild(i));
    }
    // Each round uses up one icon and one slot, so no slot is dealt twice. The list is empty once
    // all icons are placed, and calling Init again would then move nothing.
    while (!appIconList.empty()) {
        if (slots.empty()) {
            Ostrel::Log::e("Classification: " + std::to_string(appIconList.size()) +
                           " icons have no free slot and stay where they are");
            break;
        }
        const std::size_t s = static_cast<std::size_t>(Engine::EngineRandom::Range(0, static_cast<int>(slots.size())));
        if (DragAPPIcon* icon = appIconList.front().Get()) {
            Engine::Transform* t = icon->sceneObject()->transform();
            // The icon takes the slot as parent without keeping its world position, then is
            // centred on the slot's anchor.
            t->SetParent(slots[s], false);
            if (auto* r = icon->sceneObject()->GetComponent<Engine::RectTransform>()) r->anchoredPosition({0, 0});
        }
        appIconList.erase(appIconList.begin());
        slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(s));
    }
}

bool ClassificationManager::IsSuccess() const {
    for (const auto& g : groupManager)
        if (g && !g->IsMatching()) return false;
    return true;
}

void ClassificationManager::OnMoveItemSuccessMethod(int /*key*/, const Ostrel::Args& /*args*/) {
    // m_Won makes the win a one-time event: moves made after the groups first match send nothing
    // more.
    if (!IsSuccess() || m_Won) return;
    m_Won = true;
    Ostrel::Log::e("success");
    Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::GroupManager, Engine::Component)
ENGINE_REGISTER_FIELDS(Corbell::Game::GroupManager)
ENGINE_REGISTER_CLASS(Corbell::Game::ClassificationManager, Corbell::Game::SmallGameMgrBase)
ENGINE_REGISTER_FIELDS(Corbell::Game::ClassificationManager)
