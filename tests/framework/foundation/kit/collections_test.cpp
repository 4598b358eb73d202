/*
 * Pins down the behaviour of the linked list, the stack and the binary search tree at their edges:
 * empty containers, positions out of range, equal scores and null elements. Contents are compared
 * by walking a container, with a visitor or an iterator, into a vector. The tree tests also follow
 * child and parent links after each removal, because a wrong link need not show in the walk. The
 * tree holds plain pointers, so the scored objects are declared before it and outlive it.
 */
#include "framework/foundation/kit/SCBinarySearchTree.h"
#include "framework/foundation/kit/SCLinkedList.h"
#include "framework/foundation/kit/SCStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ostrel::SCLinkedList;

std::vector<std::string> Items(const SCLinkedList<std::string>& list) {
    std::vector<std::string> out;
    list.Accept(Ostrel::ListVisitorDelegate<std::string>([&](std::string s) { out.push_back(s); }));
    return out;
}

// Inserts at both ends, so the order a, b, c appears only if InsertHead and InsertTail both work.
void FillAbc(SCLinkedList<std::string>& list) {
    list.InsertTail("b");
    list.InsertTail("c");
    list.InsertHead("a");
}

TEST(SCLinkedList, RemoveAtTreatsZeroAndNegativeAsHeadAndRefusesPastTheEnd) {
    struct Case { int index; bool result; std::vector<std::string> left; };
    const Case cases[] = {
        {0, true, {"b", "c"}},
        {-3, true, {"b", "c"}},
        {1, true, {"a", "c"}},
        {2, true, {"a", "b"}},
        {3, false, {"a", "b", "c"}},
    };
    // Each case gets a new list, since a successful RemoveAt changes it. With three items, index 3
    // is the first one past the end and must leave all three in place.
    for (const Case& c : cases) {
        SCLinkedList<std::string> list;
        FillAbc(list);
        EXPECT_EQ(list.RemoveAt(c.index), c.result) << c.index;
        EXPECT_EQ(Items(list), c.left) << c.index;
    }
    SCLinkedList<std::string> empty;
    EXPECT_FALSE(empty.RemoveAt(0));
}

TEST(SCLinkedList, RemoveQueryAndEnds) {
    SCLinkedList<std::string> list;
    FillAbc(list);
    // Positions count from zero, and -1 means not found.
    EXPECT_EQ(list.Query("c"), 2);
    EXPECT_EQ(list.Query("x"), -1);
    EXPECT_EQ(list.HeadData(), "a");
    EXPECT_EQ(list.TailData(), "c");
    EXPECT_TRUE(list.Remove("a"));
    EXPECT_EQ(Items(list), (std::vector<std::string>{"b", "c"}));
    EXPECT_FALSE(list.Remove("x"));
    EXPECT_TRUE(list.Remove("c"));
    // Removing "c" took away the tail, so the tail must step back to "b", which is now the head as
    // well.
    EXPECT_EQ(list.TailNode(), list.HeadNode());
    list.RemoveHead();
    EXPECT_TRUE(list.IsEmpty());
    // An empty list answers with a default value of its item type, here "".
    EXPECT_EQ(list.TailData(), "");
    list.RemoveHead(); // nothing on an empty list
}

TEST(SCLinkedList, EmptyListIsVisitedByNothing) {
    SCLinkedList<int> list;
    int visits = 0;
    list.Accept(Ostrel::ListVisitorDelegate<int>([&](int) { ++visits; }));
    EXPECT_EQ(visits, 0);
    EXPECT_FALSE(list.Iterator()->HasNext());
    EXPECT_EQ(list.HeadData(), 0);

    // The second way to visit: a class derived from the visitor interface that keeps its own
    // state, here the sum 2 + 5.
    struct Counter : Ostrel::IListVisitor<int> {
        int sum = 0;
        void Visit(int v) override { sum += v; }
    } counter;
    list.InsertTail(2);
    list.InsertTail(5);
    list.Accept(counter);
    EXPECT_EQ(counter.sum, 7);
}

TEST(SCStack, LastInFirstOutAndDefaultWhenEmpty) {
    Ostrel::SCStack<int> stack;
    EXPECT_TRUE(stack.IsEmpty());
    // The default 0 looks the same as a stored 0; IsEmpty tells them apart.
    EXPECT_EQ(stack.Pop(), 0);
    EXPECT_EQ(stack.Top(), 0);
    stack.Push(1);
    stack.Push(2);
    EXPECT_EQ(stack.Top(), 2);
    EXPECT_EQ(stack.Pop(), 2);
    EXPECT_EQ(stack.Pop(), 1);
    EXPECT_TRUE(stack.IsEmpty());
}

struct Scored : Ostrel::IBinarySearchTreeElement {
    explicit Scored(float s) : score(s) {}
    float SortScore() const override { return score; }
    float score;
};

using Tree = Ostrel::SCBinarySearchTree<Scored*>;

std::vector<Scored*> InOrder(const Tree& tree) {
    std::vector<Scored*> out;
    auto it = tree.Iterator();
    while (it->HasNext()) {
        // Next may hand back null, which is left out of the result.
        if (Scored* s = it->Next()) out.push_back(s);
    }
    return out;
}

TEST(SCBinarySearchTree, EqualScoresComeOutInInsertionOrder) {
    Scored five(5), three(3), eight(8), fiveAgain(5);
    Tree tree;
    tree.Insert(std::vector<Scored*>{&five, &three, &eight, &fiveAgain});
    // With five as the root, three goes left and eight right; the second five counts as not
    // smaller, so it comes after the first.
    const std::vector<Scored*> expected{&three, &five, &fiveAgain, &eight};
    EXPECT_EQ(InOrder(tree), expected);
    std::vector<Scored*> visited;
    tree.Accept(Tree::DataVisitor([&](Scored* s) { visited.push_back(s); }));
    EXPECT_EQ(visited, expected);
    // Both fives have the same score, so Find must compare the element itself and not stop at the
    // first equal score.
    EXPECT_EQ(tree.Find(tree.HeadNode(), &fiveAgain)->Data(), &fiveAgain);
}

TEST(SCBinarySearchTree, RemovingTheRootHangsTheLeftSubtreeUnderTheRightsLeftmost) {
    Scored five(5), three(3), eight(8), seven(7);
    Tree tree;
    tree.Insert(std::vector<Scored*>{&five, &three, &eight, &seven});
    // Before this, five has three on its left and eight on its right, with seven left of eight.
    // Eight moves up to the root, and three is hung under seven, the leftmost node on the right
    // side.
    tree.Remove(&five);
    auto* root = tree.HeadNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Data(), &eight);
    // The promoted node must also change its type and lose its parent, or later removals would
    // treat it as a child.
    EXPECT_EQ(root->NodeType(), Tree::eNodeType::kRoot);
    EXPECT_EQ(root->Parent(), nullptr);
    ASSERT_NE(root->LeftChild, nullptr);
    EXPECT_EQ(root->LeftChild->Data(), &seven);
    ASSERT_NE(root->LeftChild->LeftChild, nullptr);
    EXPECT_EQ(root->LeftChild->LeftChild->Data(), &three);
    EXPECT_EQ(root->LeftChild->LeftChild->Parent(), root->LeftChild);
    EXPECT_EQ(InOrder(tree), (std::vector<Scored*>{&three, &seven, &eight}));

    // A node with only a left child, then a leaf, then a missing element.
    tree.Remove(&seven);
    EXPECT_EQ(InOrder(tree), (std::vector<Scored*>{&three, &eight}));
    // Three moved up into seven's place, so its parent link must now name the root.
    EXPECT_EQ(root->LeftChild->Parent(), root);
    tree.Remove(&three);
    Scored missing(4);
    // The tree reports a missing element on standard output and not through the log, so that is
    // what gets captured.
    testing::internal::CaptureStdout();
    tree.Remove(&missing);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Not Find DeleteNode\n");
    tree.Remove(&eight);
    EXPECT_TRUE(tree.IsEmpty());
}

TEST(SCBinarySearchTree, NullIsRefusedAndLeavesTheTreeAsItWas) {
    Scored one(1), two(2);
    Tree tree;
    tree.Insert(&one);
    try {
        tree.Insert(static_cast<Scored*>(nullptr));
        // Reached only if the insert did not throw.
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "BinarySearchTree Not Support Insert Null Object");
    }
    // In an array, the elements before the null one stay inserted.
    EXPECT_THROW(tree.Insert(std::vector<Scored*>{&two, nullptr}), std::invalid_argument);
    EXPECT_EQ(InOrder(tree), (std::vector<Scored*>{&one, &two}));
    EXPECT_EQ(tree.Find(tree.HeadNode(), nullptr), nullptr);
    tree.Remove(nullptr);
    EXPECT_FALSE(Tree().Iterator()->HasNext());
}

} // namespace
