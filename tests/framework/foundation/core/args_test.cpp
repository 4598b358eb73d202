/*
 * Checks that event arguments are read back by index and exact type, with null or a fallback when
 * either does not fit.
 */
#include "framework/foundation/core/Args.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Ostrel::ArgAs;
using Ostrel::ArgOr;
using Ostrel::Args;
using Ostrel::MakeArgs;

TEST(Args, ReadsByIndexWithATypeCheck) {
    Args args = MakeArgs(3, true, "name", std::string("text"));
    ASSERT_EQ(args.size(), 4u);
    ASSERT_NE(ArgAs<int>(args, 0), nullptr);
    EXPECT_EQ(*ArgAs<int>(args, 0), 3);
    EXPECT_EQ(*ArgAs<bool>(args, 1), true);
    EXPECT_EQ(*ArgAs<std::string>(args, 2), "name");  // literals are stored as std::string
    EXPECT_EQ(*ArgAs<std::string>(args, 3), "text");

    EXPECT_EQ(ArgAs<long>(args, 0), nullptr);   // wrong type
    EXPECT_EQ(ArgAs<int>(args, 4), nullptr);    // past the end
    EXPECT_EQ(ArgAs<int>(Ostrel::EmptyArgs, 0), nullptr);
    // Index 1 holds a bool, which is not converted to int, so the fallback comes back.
    EXPECT_EQ(ArgOr<int>(args, 1, -1), -1);
    EXPECT_EQ(ArgOr<int>(args, 0, -1), 3);
}

TEST(Args, EmptyArgsIsOneSharedEmptyArray) {
    EXPECT_TRUE(Ostrel::EmptyArgs.empty());
    const Args& a = Ostrel::EmptyArgs;
    const Args& b = Ostrel::EmptyArgs;
    // Compares addresses, since two separate empty arrays would also compare equal by content.
    EXPECT_EQ(&a, &b);
}

} // namespace
