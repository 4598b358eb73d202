// The common iteration and visiting interfaces of the framework's own
// containers (SCLinkedList, SCStack, SCBinarySearchTree).
//
//     auto it = list.Iterator();
//     while (it->HasNext()) Use(it->Next());
//
// An iterator walks the nodes that exist when it is made; changing the
// container while an iterator is in use is not supported.
#pragma once

#include "framework/foundation/core/Delegate.h"

#include <memory>

namespace Ostrel {

template <class T>
class Iterator {
public:
    virtual ~Iterator() = default;
    virtual bool HasNext() const = 0;
    virtual T Next() = 0;
};

template <class T>
class Iteratable {
public:
    virtual ~Iteratable() = default;
    virtual std::unique_ptr<Ostrel::Iterator<T>> Iterator() const = 0;
};

template <class T>
class IListVisitor {
public:
    virtual ~IListVisitor() = default;
    virtual void Visit(T data) = 0;
};

template <class T>
using ListVisitorDelegate = Delegate<void(T)>;

template <class T>
class ISCList {
public:
    virtual ~ISCList() = default;
    virtual void Accept(IListVisitor<T>& visitor) const = 0;
    virtual void Accept(const ListVisitorDelegate<T>& visitor) const = 0;
};

} // namespace Ostrel
