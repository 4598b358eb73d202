/*
 * Checks that a concrete class takes over the fields declared by its abstract base, in the order
 * they were added, without declaring any itself.
 */
#include "platform/engine/serialize/Fields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A field-declaring base that cannot be instantiated on its own.
struct AbstractShape {
    virtual ~AbstractShape() = default;
    virtual int Corners() const = 0;
    int m_Size = 0;
    std::string m_Label;
    // Static and built on member pointers, so it needs no instance and works for a class that
    // cannot have one.
    static void DeclareFields(Engine::FieldList<AbstractShape>& f) {
        f.Add("size", &AbstractShape::m_Size).Add("label", &AbstractShape::m_Label);
    }
};

struct Square : AbstractShape {
    int Corners() const override { return 4; }
};

} // namespace

TEST(SerializeFields, ClassInheritsTheFieldsOfAnAbstractBase) {
    const Engine::ClassFields& fields = Engine::FieldsOf<Square>();
    ASSERT_EQ(fields.fields().size(), 2u);
    EXPECT_EQ(fields.fields()[0].name, "size");
    EXPECT_EQ(fields.fields()[1].name, "label");
}
