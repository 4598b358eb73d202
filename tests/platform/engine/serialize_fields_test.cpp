/*
 * Registers the shared test components under fixed names and checks how their field lists are
 * inherited. Tests that name these classes in JSON need the registrations linked into the same
 * program.
 */
#include "serialize_test_types.h"

#include <gtest/gtest.h>

// Names of their own, apart from other tests' classes.
ENGINE_REGISTER_CLASS_AS(SerTest::HookCounter, Engine::Component, "SerTest.HookCounter")
ENGINE_REGISTER_FIELDS(SerTest::HookCounter)
ENGINE_REGISTER_CLASS_AS(SerTest::AllKinds, Engine::Component, "SerTest.AllKinds")
ENGINE_REGISTER_FIELDS(SerTest::AllKinds)
ENGINE_REGISTER_CLASS_AS(SerTest::PlainCounter, Engine::Component, "SerTest.PlainCounter")
ENGINE_REGISTER_FIELDS(SerTest::PlainCounter)

namespace {

std::vector<std::string> Names(const Engine::ClassFields& f) {
    std::vector<std::string> out;
    for (const auto& x : f.fields()) out.push_back(x.name);
    return out;
}

TEST(SerializeFields, BaseFieldsComeFirstAndAreInheritedWithoutOwnDeclaration) {
    auto all = Names(Engine::FieldsOf<SerTest::AllKinds>());
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "level");
    // PlainCounter declares nothing, so its list is exactly its base's and not an empty one.
    EXPECT_EQ(Names(Engine::FieldsOf<SerTest::PlainCounter>()), std::vector<std::string>{"level"});
}

} // namespace
