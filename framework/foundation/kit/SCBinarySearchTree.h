// SCBinarySearchTree<T>: an unbalanced binary search tree ordered by the
// float score each element gives (`IBinarySearchTreeElement::SortScore`).
//
// T is a pointer to an element (the tree does not own it) or a value type
// with a `SortScore()` member. Smaller scores go left; equal scores go right,
// so an in-order walk gives equal scores in insertion order. The tree is
// never rebalanced. An element's score must not change while it is in the
// tree: Find and Remove walk by the score.
//
// A null element is refused with std::invalid_argument
// ("BinarySearchTree Not Support Insert Null Object").
#pragma once

#include "framework/foundation/kit/Iterator.h"
#include "framework/foundation/kit/SCStack.h"

#include <cstdio>
#include <memory>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace Ostrel {

// Nodes do not store the score: each step of a walk asks the element again, so a pointer element
// must stay alive as long as it is in the tree.
class IBinarySearchTreeElement {
public:
    virtual ~IBinarySearchTreeElement() = default;
    virtual float SortScore() const = 0;
};

// The tree owns its nodes through the child links and frees them in Remove and Clear. Copying is
// deleted because two trees with the same head would both delete its nodes.
template <class T>
class SCBinarySearchTree : public Iteratable<T> {
public:
    enum class eNodeType : int { kLeft = 0, kRight = 1, kRoot = 2 };

    class Node {
    public:
        explicit Node(T data) : m_Data(std::move(data)) {}

        Node* LeftChild = nullptr;
        Node* RightChild = nullptr;

        bool IsLeaf() const { return LeftChild == nullptr && RightChild == nullptr; }
        Node* Parent() const { return m_Parent; }
        eNodeType NodeType() const { return m_NodeType; }
        // Sets the upward link only. The caller must also set the matching child pointer or
        // m_HeadNode, or the two directions disagree and a later Remove changes the wrong link.
        void SetParent(Node* parent, eNodeType nodeType) {
            m_Parent = parent;
            m_NodeType = nodeType;
        }
        float SortScore() const { return ScoreOf(m_Data); }
        const T& Data() const { return m_Data; }

    private:
        Node* m_Parent = nullptr;
        // Tells which link holds this node: the parent's left or right child, or m_HeadNode for
        // kRoot. ReplaceLink relies on it.
        eNodeType m_NodeType = eNodeType::kRoot;
        T m_Data;
    };

    using DataVisitor = Delegate<void(T)>;

    // Walks in score order without recursion. m_Stack holds nodes whose left side is done or under
    // way, and m_Current is the subtree not yet entered. Both point at the tree's own nodes, so
    // the tree must not remove elements or be cleared while a walk is in use.
    class BinarySearchTreeIterator : public Ostrel::Iterator<T> {
    public:
        explicit BinarySearchTreeIterator(Node* head) : m_HeadNode(head), m_Current(head) {}
        bool HasNext() const override { return m_Current != nullptr || !m_Stack.IsEmpty(); }
        T Next() override {
            // Goes down to the smallest element left. For a root 5 with children 3 and 8, the
            // first call stacks 5 and 3 and returns 3; the second pops 5, sets m_Current to 8 and
            // returns 5.
            while (m_Current != nullptr) {
                m_Stack.Push(m_Current);
                m_Current = m_Current->LeftChild;
            }
            // Past the end the caller gets T's default value, which is null for pointers, so T
            // must be default constructible.
            if (m_Stack.IsEmpty()) return T{};
            Node* node = m_Stack.Pop();
            m_Current = node->RightChild;
            return node->Data();
        }

    private:
        Node* m_HeadNode = nullptr;
        Node* m_Current = nullptr;
        SCStack<Node*> m_Stack;
    };

    SCBinarySearchTree() = default;
    SCBinarySearchTree(const SCBinarySearchTree&) = delete;
    SCBinarySearchTree& operator=(const SCBinarySearchTree&) = delete;
    ~SCBinarySearchTree() override { Clear(); }

    Node* HeadNode() const { return m_HeadNode; }

    void Insert(T data) {
        // Tested before the node is allocated, so a refused element leaves the tree unchanged.
        if (IsNull(data)) throw std::invalid_argument("BinarySearchTree Not Support Insert Null Object");
        auto* node = new Node(std::move(data));
        if (m_HeadNode == nullptr) {
            node->SetParent(nullptr, eNodeType::kRoot);
            m_HeadNode = node;
            return;
        }
        const float score = node->SortScore();
        Node* at = m_HeadNode;
        for (;;) {
            // Each pass goes one level down or links the node and returns. With root 5 and left
            // child 3, a score of 4 goes left at 5, right at 3, and becomes the right child of 3.
            if (score < at->SortScore()) {
                if (at->LeftChild == nullptr) {
                    at->LeftChild = node;
                    node->SetParent(at, eNodeType::kLeft);
                    return;
                }
                at = at->LeftChild;
            } else {
                if (at->RightChild == nullptr) {
                    at->RightChild = node;
                    node->SetParent(at, eNodeType::kRight);
                    return;
                }
                at = at->RightChild;
            }
        }
    }

    // In array order; a null element throws there, the earlier ones stay.
    void Insert(std::span<const T> dataArray) {
        for (const T& data : dataArray) Insert(data);
    }
    void Insert(const std::vector<T>& dataArray) { Insert(std::span<const T>(dataArray)); }

    // Looks for an equal element, not just an equal score. When the scores match but the elements
    // differ, the walk goes right, where Insert puts later elements of the same score. The cost is
    // the depth of the tree, which is its full size when the elements came in sorted order.
    Node* Find(Node* head, const T& data) const {
        if (IsNull(data)) return nullptr;
        const float score = ScoreOf(data);
        Node* node = head;
        while (node != nullptr) {
            if (node->Data() == data) return node;
            node = score < node->SortScore() ? node->LeftChild : node->RightChild;
        }
        return nullptr;
    }

    void Remove(const T& data) {
        if (IsNull(data)) return;
        Node* node = Find(m_HeadNode, data);
        if (node == nullptr) {
            std::puts("Not Find DeleteNode");
            return;
        }
        Node* replacement = nullptr;
        if (node->RightChild != nullptr) {
            replacement = node->RightChild;
            if (node->LeftChild != nullptr) {
                // With two children, the right child moves up and the left subtree is hung under
                // the smallest node of the right side. All left scores are below all right ones,
                // so the order holds. Removing 5 with left child 3 and right child 8, where 8 has
                // left child 7, puts 8 in its place and 3 under 7. The tree can get deeper this
                // way.
                Node* leftmost = GetMinNode(replacement);
                leftmost->LeftChild = node->LeftChild;
                node->LeftChild->SetParent(leftmost, eNodeType::kLeft);
            }
        } else if (node->LeftChild != nullptr) {
            replacement = node->LeftChild;
        }
        // Has to come before the delete, as it reads the parent and link type from the node.
        ReplaceLink(node, replacement);
        delete node;
    }

    void Accept(const DataVisitor& visitor) const {
        if (!visitor) return;
        SCStack<Node*> stack;
        Node* current = m_HeadNode;
        while (current != nullptr || !stack.IsEmpty()) {
            while (current != nullptr) {
                stack.Push(current);
                current = current->LeftChild;
            }
            Node* node = stack.Pop();
            // The right child is read after this call, so the visitor must not remove the element
            // it is given.
            visitor(node->Data());
            current = node->RightChild;
        }
    }

    std::unique_ptr<Ostrel::Iterator<T>> Iterator() const override {
        return std::make_unique<BinarySearchTreeIterator>(m_HeadNode);
    }

    // Gives null for a null head. Among equal smallest scores it is the one inserted first, since
    // later ones went right.
    Node* GetMinNode(Node* head) const {
        Node* node = head;
        while (node != nullptr && node->LeftChild != nullptr) node = node->LeftChild;
        return node;
    }

    bool IsEmpty() const { return m_HeadNode == nullptr; }

    void Clear() {
        // Iterative, so a degenerate (list-shaped) tree cannot exhaust the stack.
        std::vector<Node*> pending;
        if (m_HeadNode != nullptr) pending.push_back(m_HeadNode);
        while (!pending.empty()) {
            Node* node = pending.back();
            pending.pop_back();
            // The children are noted before the delete, because their links are lost with the
            // node.
            if (node->LeftChild != nullptr) pending.push_back(node->LeftChild);
            if (node->RightChild != nullptr) pending.push_back(node->RightChild);
            delete node;
        }
        // Leaves a valid empty tree, ready for new inserts.
        m_HeadNode = nullptr;
    }

private:
    // The branch is chosen at compile time, so a value type needs no comparison with nullptr.
    static bool IsNull(const T& data) {
        if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
            return data == nullptr;
        } else {
            return false;
        }
    }
    // Dereferences a pointer element without a test, so callers rule out null with IsNull first.
    static float ScoreOf(const T& data) {
        if constexpr (std::is_pointer_v<T>) {
            return data->SortScore();
        } else {
            return data.SortScore();
        }
    }

    // Puts `replacement` (may be null) on the link that held `node`.
    void ReplaceLink(Node* node, Node* replacement) {
        Node* parent = node->Parent();
        const eNodeType type = node->NodeType();
        switch (type) {
        case eNodeType::kRoot: m_HeadNode = replacement; break;
        case eNodeType::kLeft: parent->LeftChild = replacement; break;
        case eNodeType::kRight: parent->RightChild = replacement; break;
        }
        // Only the replacement's upward link changes; the nodes below it keep theirs.
        if (replacement != nullptr) replacement->SetParent(parent, type);
    }

    Node* m_HeadNode = nullptr;
};

} // namespace Ostrel
