#include "serialize_test_types.h"

#include <gtest/gtest.h>

ENGINE_REGISTER_COMPONENT(SerTest::HookCounter)
ENGINE_REGISTER_FIELDS(SerTest::HookCounter)
ENGINE_REGISTER_COMPONENT(SerTest::AllKinds)
ENGINE_REGISTER_FIELDS(SerTest::AllKinds)
ENGINE_REGISTER_COMPONENT(SerTest::PlainCounter)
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
    EXPECT_EQ(Names(Engine::FieldsOf<SerTest::PlainCounter>()), std::vector<std::string>{"level"});
}

} // namespace
