// The class registry: creating components and plain objects by name, only
// for the base type they registered under.
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace RegistryTest {

class Command {
public:
    // Virtual so that an object made by name can be deleted through a Command pointer.
    virtual ~Command() = default;
    virtual std::string Run() const = 0;
};

class Hello : public Command {
public:
    std::string Run() const override { return "hello"; }
};
// The name registered is "Hello", without the namespace, and it is valid only for requests that
// ask for a Command.
ENGINE_REGISTER_CLASS(Hello, Command)

class Other {
public:
    virtual ~Other() = default;
};

class Widget : public Engine::Component {
public:
    bool awoken = false;

protected:
    void Awake() override { awoken = true; }
};
ENGINE_REGISTER_COMPONENT(Widget)

class PanelBase : public Engine::Component {};
class HomePanel : public PanelBase {};
// Gives the class a name other than its own; "UIHome" can then be asked for as a PanelBase or as a
// Component.
ENGINE_REGISTER_CLASS_AS(HomePanel, PanelBase, "UIHome")

// A second class claiming a taken name is refused.
class Impostor : public Command {
public:
    std::string Run() const override { return "impostor"; }
};

} // namespace RegistryTest

namespace {

using namespace Engine;
using namespace RegistryTest;

// Keeps expected errors off the terminal and gathers their messages for counting. Messages of
// other kinds are ignored.
struct QuietLog {
    std::vector<std::string> errors;
    int id;
    QuietLog() {
        LogSink::SetTerminalEnabled(false);
        id = LogSink::AddListener([this](const std::string& m, const std::string&, LogKind t) {
            if (t == LogKind::Error) errors.push_back(m);
        });
    }
    ~QuietLog() {
        // The listener holds this object's address, so it must be gone before the object is.
        LogSink::RemoveListener(id);
        LogSink::SetTerminalEnabled(true);
    }
};

TEST(ClassRegistry, CreatesPlainObjectsForTheirBaseOnly) {
    auto hello = ClassRegistry::Create<Command>("Hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->Run(), "hello");
    EXPECT_TRUE(ClassRegistry::IsRegistered<Command>("Hello"));
    EXPECT_EQ(ClassRegistry::NameOf<Hello>(), "Hello");

    QuietLog log;
    EXPECT_EQ(ClassRegistry::Create<Other>("Hello"), nullptr);  // registered for another base
    EXPECT_EQ(ClassRegistry::Create<Command>("Nope"), nullptr); // unknown
    // Each refused request returns null and logs one error; the second one names the class that
    // was not found.
    EXPECT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[1].find("Nope"), std::string::npos);
}

TEST(ClassRegistry, AddsComponentsByNameWithTheirHooks) {
    EngineTestScope engine;
    auto* go = SceneObject::Create("x");
    Component* c = go->AddComponent("Widget");
    ASSERT_NE(c, nullptr);
    auto* w = dynamic_cast<Widget*>(c);
    ASSERT_NE(w, nullptr);
    // Awake has already run when AddComponent by name returns, as it must for a component added by
    // type.
    EXPECT_TRUE(w->awoken);
    EXPECT_EQ(go->GetComponent<Widget>(), w);

    // Registered under its own base and under Component.
    EXPECT_NE(ClassRegistry::AddComponent<PanelBase>(go, "UIHome"), nullptr);
    EXPECT_NE(go->AddComponent("UIHome"), nullptr);
    QuietLog log;
    EXPECT_EQ(ClassRegistry::AddComponent<PanelBase>(go, "Widget"), nullptr); // wrong base
    EXPECT_EQ(go->AddComponent("Hello"), nullptr);                            // not a component
    EXPECT_EQ(ClassRegistry::Create<Component>("Widget"), nullptr);           // components need an object
    // One error for each of the three refusals above.
    EXPECT_EQ(log.errors.size(), 3u);
}

TEST(ClassRegistry, ATakenNameIsRefusedAndTheFirstStays) {
    QuietLog log;
    // The second pair of parentheses keeps the preprocessor from splitting the macro argument at
    // the comma between the template arguments.
    EXPECT_FALSE((detail::RegisterClass<Impostor, Command>("Hello")));
    EXPECT_TRUE((detail::RegisterClass<Hello, Command>("Hello"))); // the same registration again is harmless
    EXPECT_EQ(ClassRegistry::Create<Command>("Hello")->Run(), "hello");
    // Only the impostor caused an error; repeating the registration of Hello succeeded without
    // one.
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(ClassRegistry::SimpleName("A::B::C"), "C");
}

} // namespace
