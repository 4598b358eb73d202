// SCStack<T>: a stack over SCLinkedList<T>; the top is the list's head.
// Pop and Top of an empty stack give T's default value.
#pragma once

#include "framework/foundation/kit/SCLinkedList.h"

#include <memory>

namespace Ostrel {

template <class T>
class SCStack {
public:
    void Push(T data) {
        if (!m_List) m_List = std::make_unique<SCLinkedList<T>>();
        m_List->InsertHead(std::move(data));
    }
    T Pop() {
        if (IsEmpty()) return T{};
        T data = m_List->HeadData();
        m_List->RemoveHead();
        return data;
    }
    T Top() const { return IsEmpty() ? T{} : m_List->HeadData(); }
    bool IsEmpty() const { return !m_List || m_List->IsEmpty(); }

private:
    std::unique_ptr<SCLinkedList<T>> m_List; // made by the first push
};

} // namespace Ostrel
