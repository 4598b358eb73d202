// Classification (scene "Classification"): twelve icons of three apps are
// scattered over the slots of the groups; drag them (DragAPPIcon) until each
// group holds four icons of one app or none. No loss.
//
// Icons of one kind share their object name; the three kinds show three
// different pictures of the guess-name table, drawn anew each game (with
// fewer than three rows the pictures may repeat, logged). Icons beyond the
// free slots stay where they are (logged). Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "game/minigames/Drag.h"
#include "game/minigames/SmallGameMgrBase.h"
#include "platform/assets/Sprite.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

class GroupManager : public Engine::Component {
public:
    GroupManager() = default;
    GroupManager(const GroupManager& other) : Engine::Component(other), gridList(other.gridList) {}
    static void DeclareFields(Engine::FieldList<GroupManager>& f);

    // Empty, or exactly four icons all named as the first.
    bool IsMatching() const;

    std::vector<Engine::Handle<Engine::Transform>> gridList;
};

class ClassificationManager : public SmallGameMgrBase {
public:
    static constexpr int kKinds = 3;

    ClassificationManager() = default;
    ClassificationManager(const ClassificationManager& other);
    static void DeclareFields(Engine::FieldList<ClassificationManager>& f);

    void RandomIcon();
    void Init();
    bool IsSuccess() const;
    void OnMoveItemSuccessMethod(int key, const Ostrel::Args& args);
    static std::shared_ptr<Engine::Sprite> LoadSpriteByName(const std::string& texName);

    std::vector<Engine::Handle<GroupManager>> groupManager;
    std::vector<Engine::Handle<DragAPPIcon>> appIconList;
    std::vector<Engine::Handle<Engine::Transform>> iconGroups;
    std::vector<std::shared_ptr<Engine::Sprite>> sprite;
    std::array<int, kKinds> ImgIndex{0, 1, 2};

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool m_Listening = false;
    bool m_Won = false;
};

} // namespace Corbell::Game
