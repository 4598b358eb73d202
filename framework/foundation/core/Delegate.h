// Delegates with identity, and chains of them.
//
// `Delegate<R(A...)>` is one callable target that knows what it is bound to:
//   - a free function (or static member function),
//   - a member function on one object (the object is not owned),
//   - any other callable (a lambda, a functor), held on the heap and shared by
//     the delegate's copies.
// Two delegates compare equal when they call the same free function, or the
// same member function on the same object. A delegate made from a callable
// equals its own copies only, so a lambda written twice makes two different
// listeners. That identity is what "register the same listener twice" and
// "remove this listener" rely on throughout the framework.
//
// `MulticastDelegate<R(A...)>` is a chain of delegates: `+=` appends, `-=`
// takes out the last equal target (or the last equal run of targets when the
// right side is itself a chain), and invoking calls the targets in the order
// they were added. A chain is an immutable list shared between copies:
// changing a chain while it is being invoked (a target removing itself, say)
// builds a new list and leaves the running invocation as it began.
//
// Invoking an empty delegate or chain throws std::bad_function_call, the
// framework's "missing callback" failure; test with `if (d)` first where
// absence is expected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Ostrel {

namespace Detail {

// Room for a pointer to member function (two words on the Itanium ABI) or a
// free function pointer.
struct DelegateTarget {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)];
};

inline bool SameTarget(const DelegateTarget& a, const DelegateTarget& b) noexcept {
    return std::memcmp(a.bytes, b.bytes, sizeof(a.bytes)) == 0;
}

} // namespace Detail

template <typename Signature>
class Delegate;

template <typename R, typename... A>
class Delegate<R(A...)> {
public:
    using Signature = R(A...);
    using FreeFunction = R (*)(A...);

    Delegate() noexcept = default;
    Delegate(std::nullptr_t) noexcept {}

    // Free function or static member function.
    Delegate(FreeFunction fn) noexcept {
        if (fn == nullptr) return;
        m_Kind = Kind::Free;
        Store(fn);
        m_Thunk = &FreeThunk;
        m_Direct = &FreeDirect;
        m_DirectInstance = reinterpret_cast<void*>(fn);
    }

    // Member function on an object; `obj` is not owned and must outlive the
    // delegate's use.
    template <typename D, typename C>
        requires std::is_convertible_v<D*, C*>
    Delegate(D* obj, R (C::*method)(A...)) noexcept {
        BindMember<C>(static_cast<C*>(obj), method);
    }
    template <typename D, typename C>
        requires std::is_convertible_v<const D*, const C*>
    Delegate(const D* obj, R (C::*method)(A...) const) noexcept {
        BindMember<const C>(static_cast<const C*>(obj), method);
    }
    template <typename D, typename C>
        requires std::is_convertible_v<D*, C*>
    Delegate(D* obj, R (C::*method)(A...) const) noexcept {
        BindMember<const C>(static_cast<const C*>(obj), method);
    }

    // Any other callable: kept on the heap, shared by the copies of this
    // delegate. Equal to those copies only.
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> &&
                 !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> &&
                 !std::is_function_v<std::remove_pointer_t<std::decay_t<F>>> &&
                 std::is_invocable_r_v<R, std::decay_t<F>&, A...>)
    Delegate(F&& callable) {
        using Fn = std::decay_t<F>;
        auto owner = std::make_shared<Fn>(std::forward<F>(callable));
        m_Instance = owner.get();
        m_Owner = std::move(owner);
        m_Kind = Kind::Callable;
        m_Thunk = &CallableThunk<Fn>;
        m_Direct = &CallableDirect<Fn>;
        m_DirectInstance = m_Instance;
    }

    explicit operator bool() const noexcept { return m_Thunk != nullptr; }

    // The target is read into locals before the call, so a delegate stored in
    // a container that moves during the call does not pull the target away.
    R operator()(A... args) const {
        if (m_Direct != nullptr) [[likely]]
            return m_Direct(m_DirectInstance, std::forward<A>(args)...);
        if (m_Thunk == nullptr) throw std::bad_function_call();
        return m_Thunk(m_Instance, m_Target, std::forward<A>(args)...);
    }

    friend bool operator==(const Delegate& a, const Delegate& b) noexcept {
        return a.m_Kind == b.m_Kind && a.m_Instance == b.m_Instance && Detail::SameTarget(a.m_Target, b.m_Target);
    }

    // The object a member-function delegate is bound to (null otherwise; for
    // a callable, its heap copy).
    const void* Instance() const noexcept { return m_Instance; }

    // The target as one plain call, `fn(self, args...)`, for callers that
    // keep it beside the delegate: a free function, a callable, or a
    // non-virtual member function where the ABI allows (see BindDirect).
    // `fn` is null for the other targets, which only the delegate can call.
    // `self` stays valid as long as the delegate or one of its copies lives.
    using Direct = R (*)(void* self, A... args);
    struct DirectCall {
        Direct fn;
        void* self;
    };
    DirectCall DirectForm() const noexcept { return {m_Direct, m_DirectInstance}; }

private:
    enum class Kind : unsigned char { Empty, Free, Member, Callable };
    using Thunk = R (*)(void* instance, Detail::DelegateTarget target, A... args);

    template <typename T>
    void Store(const T& value) noexcept {
        static_assert(sizeof(T) <= sizeof(Detail::DelegateTarget), "target does not fit the delegate");
        std::memcpy(m_Target.bytes, &value, sizeof(T));
    }
    template <typename T>
    static T Load(const Detail::DelegateTarget& target) noexcept {
        T value;
        std::memcpy(&value, target.bytes, sizeof(T));
        return value;
    }

    template <typename C, typename M>
    void BindMember(C* obj, M method) noexcept {
        if (obj == nullptr || method == nullptr) return;
        m_Kind = Kind::Member;
        m_Instance = const_cast<std::remove_const_t<C>*>(obj);
        Store(method);
        m_Thunk = &MemberThunk<C, M>;
        BindDirect(method);
    }

    // On the Itanium C++ ABI for x86 (g++ and clang on Linux), a pointer to
    // a member function is {function address or 1 + vtable offset, this
    // adjustment}, and a member function takes its object as the first
    // argument. For a non-virtual target the delegate then calls the
    // function itself, one indirect call instead of two. Virtual targets
    // (resolved at each call, as the object's type may still change while it
    // is built) and other ABIs keep the thunk.
    template <typename M>
    void BindDirect(M method) noexcept {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
        if constexpr (sizeof(M) == 2 * sizeof(void*) && (std::is_void_v<R> || std::is_scalar_v<R>)) {
            struct Parts {
                std::uintptr_t address;
                std::ptrdiff_t adjustment;
            } parts;
            std::memcpy(&parts, &method, sizeof parts);
            if ((parts.address & 1u) != 0) return;
            m_Direct = reinterpret_cast<Direct>(parts.address);
            m_DirectInstance = static_cast<char*>(m_Instance) + parts.adjustment;
        }
#else
        (void)method;
#endif
    }

    static R FreeThunk(void*, Detail::DelegateTarget target, A... args) {
        return Load<FreeFunction>(target)(std::forward<A>(args)...);
    }
    template <typename C, typename M>
    static R MemberThunk(void* instance, Detail::DelegateTarget target, A... args) {
        M method = Load<M>(target);
        return (static_cast<C*>(instance)->*method)(std::forward<A>(args)...);
    }
    template <typename Fn>
    static R CallableThunk(void* instance, Detail::DelegateTarget, A... args) {
        return std::invoke(*static_cast<Fn*>(instance), std::forward<A>(args)...);
    }
    // The direct forms: the free function travels as the object pointer
    // (function and object pointers have one size on every target the
    // framework builds for), the callable is its heap copy.
    static_assert(sizeof(FreeFunction) == sizeof(void*), "a function pointer travels as an object pointer");
    static R FreeDirect(void* fn, A... args) { return reinterpret_cast<FreeFunction>(fn)(std::forward<A>(args)...); }
    template <typename Fn>
    static R CallableDirect(void* instance, A... args) {
        return std::invoke(*static_cast<Fn*>(instance), std::forward<A>(args)...);
    }

    Thunk m_Thunk = nullptr;
    Direct m_Direct = nullptr;
    void* m_DirectInstance = nullptr;
    void* m_Instance = nullptr;
    Detail::DelegateTarget m_Target{};
    std::shared_ptr<void> m_Owner;
    Kind m_Kind = Kind::Empty;
};

// Deduces the signature from a member function: MakeDelegate(this, &Panel::OnEvent).
template <typename D, typename C, typename R, typename... A>
Delegate<R(A...)> MakeDelegate(D* obj, R (C::*method)(A...)) {
    return Delegate<R(A...)>(obj, method);
}
template <typename D, typename C, typename R, typename... A>
Delegate<R(A...)> MakeDelegate(D* obj, R (C::*method)(A...) const) {
    return Delegate<R(A...)>(obj, method);
}
template <typename R, typename... A>
Delegate<R(A...)> MakeDelegate(R (*fn)(A...)) {
    return Delegate<R(A...)>(fn);
}

template <typename Signature>
class MulticastDelegate;

template <typename R, typename... A>
class MulticastDelegate<R(A...)> {
public:
    using Target = Delegate<R(A...)>;

    MulticastDelegate() noexcept = default;
    MulticastDelegate(std::nullptr_t) noexcept {}
    MulticastDelegate(Target target) {
        if (target) m_List = std::make_shared<const List>(1, std::move(target));
    }
    // Anything a single delegate is made from: a function, a callable, or an
    // object and its member function.
    template <typename... Xs>
        requires(sizeof...(Xs) >= 1 && std::is_constructible_v<Target, Xs...> &&
                 !(sizeof...(Xs) == 1 && (std::is_same_v<std::remove_cvref_t<Xs>, MulticastDelegate> || ...)) &&
                 !(sizeof...(Xs) == 1 && (std::is_same_v<std::remove_cvref_t<Xs>, Target> || ...)) &&
                 !(sizeof...(Xs) == 1 && (std::is_same_v<std::remove_cvref_t<Xs>, std::nullptr_t> || ...)))
    MulticastDelegate(Xs&&... xs) : MulticastDelegate(Target(std::forward<Xs>(xs)...)) {}

    explicit operator bool() const noexcept { return m_List != nullptr; }
    std::size_t Count() const noexcept { return m_List ? m_List->size() : 0; }

    // The targets, in invocation order (empty when there is none).
    const std::vector<Target>& Targets() const noexcept {
        static const List none;
        return m_List ? *m_List : none;
    }

    MulticastDelegate& operator+=(const MulticastDelegate& other) {
        if (!other.m_List) return *this;
        if (!m_List) {
            m_List = other.m_List;
            return *this;
        }
        auto combined = std::make_shared<List>(*m_List);
        combined->insert(combined->end(), other.m_List->begin(), other.m_List->end());
        m_List = std::move(combined);
        return *this;
    }

    // Removes the last occurrence of `other`'s targets as one contiguous run;
    // nothing changes when there is no such run.
    MulticastDelegate& operator-=(const MulticastDelegate& other) {
        if (!m_List || !other.m_List) return *this;
        const List& mine = *m_List;
        const List& theirs = *other.m_List;
        if (theirs.size() > mine.size()) return *this;
        for (std::size_t start = mine.size() - theirs.size() + 1; start-- > 0;) {
            bool match = true;
            for (std::size_t k = 0; k < theirs.size() && match; ++k) match = mine[start + k] == theirs[k];
            if (!match) continue;
            if (theirs.size() == mine.size()) {
                m_List.reset();
            } else {
                auto reduced = std::make_shared<List>();
                reduced->reserve(mine.size() - theirs.size());
                reduced->insert(reduced->end(), mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(start));
                reduced->insert(reduced->end(), mine.begin() + static_cast<std::ptrdiff_t>(start + theirs.size()),
                                mine.end());
                m_List = std::move(reduced);
            }
            break;
        }
        return *this;
    }

    friend MulticastDelegate operator+(MulticastDelegate a, const MulticastDelegate& b) { return a += b; }
    friend MulticastDelegate operator-(MulticastDelegate a, const MulticastDelegate& b) { return a -= b; }

    friend bool operator==(const MulticastDelegate& a, const MulticastDelegate& b) noexcept {
        if (a.m_List == b.m_List) return true;
        if (!a.m_List || !b.m_List) return false;
        return *a.m_List == *b.m_List;
    }

    // Calls every target in order and returns the last one's result. A
    // target that throws ends the invocation there.
    R operator()(A... args) const {
        std::shared_ptr<const List> list = m_List;  // stays whole if a target changes this chain
        if (!list) throw std::bad_function_call();
        const std::size_t last = list->size() - 1;
        for (std::size_t i = 0; i < last; ++i) (*list)[i](args...);
        return (*list)[last](std::forward<A>(args)...);
    }

private:
    using List = std::vector<Target>;
    std::shared_ptr<const List> m_List;  // null when empty, never an empty list
};

} // namespace Ostrel
