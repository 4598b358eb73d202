// SCLinkedList<T>: a singly linked list without tail pointer or count.
//
// The list owns its nodes, not what they hold: store values, or pointers to
// objects someone else owns. Tail operations walk the list. `Remove` and
// `Query` compare with the element's own `==`.
//
//     SCLinkedList<int> list;
//     list.InsertTail(1); list.InsertHead(0);   // 0, 1
//     list.RemoveAt(5);                         // false: past the end
//     list.Accept([](int v) { ... });           // head to tail
#pragma once

#include "framework/foundation/kit/Iterator.h"

#include <memory>

namespace Ostrel {

// Data and Next read without an argument and write with one. A node never deletes its successor;
// freeing nodes is left to the list.
template <class T>
class ListNode {
public:
    ListNode() = default;
    explicit ListNode(T data) : m_Data(std::move(data)) {}

    const T& Data() const { return m_Data; }
    void Data(T value) { m_Data = std::move(value); }
    ListNode* Next() const { return m_Next; }
    void Next(ListNode* value) { m_Next = value; }

private:
    T m_Data{};
    ListNode* m_Next = nullptr;
};

template <class T>
class SCLinkedList : public ISCList<T>, public Iteratable<T> {
public:
    // m_CurrentNode is the node given last, so HasNext looks one node ahead. Until the first Next
    // it points at the sentinel inside this very iterator, so a copy made then would still refer
    // to the original.
    class LinkedListIterator : public Ostrel::Iterator<T> {
    public:
        // With a head, the walk starts on a sentinel whose next is the head.
        explicit LinkedListIterator(ListNode<T>* head) : m_HeadNode(head) {
            if (head != nullptr) {
                m_Sentinel.Next(head);
                m_CurrentNode = &m_Sentinel;
            }
        }
        bool HasNext() const override { return m_CurrentNode != nullptr && m_CurrentNode->Next() != nullptr; }
        T Next() override {
            if (!HasNext()) return T{};
            m_CurrentNode = m_CurrentNode->Next();
            return m_CurrentNode->Data();
        }

    private:
        ListNode<T>* m_HeadNode = nullptr;
        // Holds a default T that is never handed out, so T must be default constructible.
        ListNode<T> m_Sentinel;
        ListNode<T>* m_CurrentNode = nullptr;
    };

    SCLinkedList() = default;
    // Copies would share nodes, and both destructors would delete them.
    SCLinkedList(const SCLinkedList&) = delete;
    SCLinkedList& operator=(const SCLinkedList&) = delete;
    ~SCLinkedList() override { Clear(); }

    ListNode<T>* HeadNode() const { return m_HeadNode; }
    ListNode<T>* TailNode() const {
        ListNode<T>* node = m_HeadNode;
        while (node != nullptr && node->Next() != nullptr) node = node->Next();
        return node;
    }

    void InsertHead(T data) {
        auto* node = new ListNode<T>(std::move(data));
        node->Next(m_HeadNode);
        m_HeadNode = node;
    }

    void InsertTail(T data) {
        auto* node = new ListNode<T>(std::move(data));
        // No tail means an empty list, so the new node becomes the head.
        if (ListNode<T>* tail = TailNode()) {
            tail->Next(node);
        } else {
            m_HeadNode = node;
        }
    }

    void RemoveHead() {
        if (m_HeadNode == nullptr) return;
        ListNode<T>* old = m_HeadNode;
        // The head moves on before the delete, as the next pointer lives in the old node.
        m_HeadNode = old->Next();
        delete old;
    }

    // 0 or less removes the head; false when empty or past the end.
    bool RemoveAt(int index) {
        if (m_HeadNode == nullptr) return false;
        if (index <= 0) {
            RemoveHead();
            return true;
        }
        ListNode<T>* before = m_HeadNode;
        // Stops at the node before the target: index 1 takes no step, index 2 takes one. In a list
        // of two, index 3 runs off the end in this loop, while index 2 stops at the last node and
        // fails the target test below.
        for (int i = 1; i < index; ++i) {
            before = before->Next();
            if (before == nullptr) return false;
        }
        ListNode<T>* target = before->Next();
        if (target == nullptr) return false;
        before->Next(target->Next());
        delete target;
        return true;
    }

    // The first equal element, the head included.
    bool Remove(const T& data) {
        // Trails one node behind, as a node has no link back. While it is null the match is the
        // head, so m_HeadNode is the link to change.
        ListNode<T>* before = nullptr;
        for (ListNode<T>* node = m_HeadNode; node != nullptr; before = node, node = node->Next()) {
            if (node->Data() == data) {
                if (before == nullptr) {
                    m_HeadNode = node->Next();
                } else {
                    before->Next(node->Next());
                }
                // `data` is not read after this, so a reference to the node's own value may be
                // passed in.
                delete node;
                return true;
            }
        }
        return false;
    }

    // Gives the zero-based index of the first equal element, or -1 for none. Test for -1 before
    // handing the result to RemoveAt, which takes any index of 0 or less as the head.
    int Query(const T& data) const {
        int index = 0;
        for (ListNode<T>* node = m_HeadNode; node != nullptr; node = node->Next(), ++index) {
            if (node->Data() == data) return index;
        }
        return -1;
    }

    // An empty list gives T's default value, which looks the same as a stored default; IsEmpty
    // tells them apart.
    T HeadData() const { return m_HeadNode != nullptr ? m_HeadNode->Data() : T{}; }
    T TailData() const {
        ListNode<T>* tail = TailNode();
        return tail != nullptr ? tail->Data() : T{};
    }
    bool IsEmpty() const { return m_HeadNode == nullptr; }

    void Clear() {
        while (m_HeadNode != nullptr) RemoveHead();
    }

    // The iterator reads the next link of the visited node after the visitor returns, so a visitor
    // must not remove the element it is visiting. Elements it adds at the tail are visited too.
    void Accept(IListVisitor<T>& visitor) const override {
        auto it = Iterator();
        while (it->HasNext()) visitor.Visit(it->Next());
    }
    void Accept(const ListVisitorDelegate<T>& visitor) const override {
        if (!visitor) return;
        auto it = Iterator();
        while (it->HasNext()) visitor(it->Next());
    }

    // The start is fixed here: a head inserted later is not visited, and an iterator made on an
    // empty list stays at its end.
    std::unique_ptr<Ostrel::Iterator<T>> Iterator() const override {
        return std::make_unique<LinkedListIterator>(m_HeadNode);
    }

private:
    ListNode<T>* m_HeadNode = nullptr;
};

} // namespace Ostrel
