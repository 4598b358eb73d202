// How the tween library reads and writes a value type.
//
// A tweened value is a fixed number of numeric components. Built in:
//   - arithmetic types (one component; integers round to nearest);
//   - any struct with public members x, y (2), x, y, z (3) or x, y, z, w (4);
//   - any struct with public members r, g, b, a (4; colours).
// Other types specialise TweenValueTraits<T> with the same four members.
// Everything else (lerp, relative end values, shake offsets, snapping) is
// done component by component on top of these.
#pragma once

#include <cmath>
#include <type_traits>

namespace Engine {

namespace TweenDetail {

template <class T> concept HasXY = requires(T v) { v.x; v.y; };
template <class T> concept HasXYZ = HasXY<T> && requires(T v) { v.z; };
template <class T> concept HasXYZW = HasXYZ<T> && requires(T v) { v.w; };
template <class T> concept HasRGBA = requires(T v) { v.r; v.g; v.b; v.a; };

template <class M>
void Store(M& member, double value) {
    if constexpr (std::is_integral_v<M>) {
        member = static_cast<M>(std::llround(value));
    } else {
        member = static_cast<M>(value);
    }
}

} // namespace TweenDetail

template <class T, class Enable = void>
struct TweenValueTraits;

template <class T>
struct TweenValueTraits<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static constexpr int kComponents = 1;
    static double Get(const T& v, int) { return static_cast<double>(v); }
    static void Set(T& v, int, double value) { TweenDetail::Store(v, value); }
};

template <class T>
struct TweenValueTraits<T, std::enable_if_t<!std::is_arithmetic_v<T> && TweenDetail::HasXY<T>>> {
    static constexpr int kComponents = TweenDetail::HasXYZW<T> ? 4 : TweenDetail::HasXYZ<T> ? 3 : 2;
    static double Get(const T& v, int i) {
        if constexpr (TweenDetail::HasXYZW<T>) { if (i == 3) return static_cast<double>(v.w); }
        if constexpr (TweenDetail::HasXYZ<T>) { if (i == 2) return static_cast<double>(v.z); }
        return i == 0 ? static_cast<double>(v.x) : static_cast<double>(v.y);
    }
    static void Set(T& v, int i, double value) {
        if constexpr (TweenDetail::HasXYZW<T>) { if (i == 3) { TweenDetail::Store(v.w, value); return; } }
        if constexpr (TweenDetail::HasXYZ<T>) { if (i == 2) { TweenDetail::Store(v.z, value); return; } }
        if (i == 0) TweenDetail::Store(v.x, value); else TweenDetail::Store(v.y, value);
    }
};

template <class T>
struct TweenValueTraits<T, std::enable_if_t<!std::is_arithmetic_v<T> && !TweenDetail::HasXY<T> &&
                                            TweenDetail::HasRGBA<T>>> {
    static constexpr int kComponents = 4;
    static double Get(const T& v, int i) {
        switch (i) {
        case 0: return static_cast<double>(v.r);
        case 1: return static_cast<double>(v.g);
        case 2: return static_cast<double>(v.b);
        default: return static_cast<double>(v.a);
        }
    }
    static void Set(T& v, int i, double value) {
        switch (i) {
        case 0: TweenDetail::Store(v.r, value); break;
        case 1: TweenDetail::Store(v.g, value); break;
        case 2: TweenDetail::Store(v.b, value); break;
        default: TweenDetail::Store(v.a, value); break;
        }
    }
};

template <class T>
concept TweenableValue = requires { TweenValueTraits<T>::kComponents; };

namespace TweenValue {

template <class T>
T Lerp(const T& a, const T& b, double p) {
    using Tr = TweenValueTraits<T>;
    T out = a;
    for (int i = 0; i < Tr::kComponents; ++i) {
        const double x = Tr::Get(a, i);
        Tr::Set(out, i, x + (Tr::Get(b, i) - x) * p);
    }
    return out;
}

template <class T>
T Add(const T& a, const T& b) {
    using Tr = TweenValueTraits<T>;
    T out = a;
    for (int i = 0; i < Tr::kComponents; ++i) {
        Tr::Set(out, i, Tr::Get(a, i) + Tr::Get(b, i));
    }
    return out;
}

// a + (b - a) * k: the change from a to b, k times, added to a.
template <class T>
T AddScaledChange(const T& base, const T& a, const T& b, double k) {
    using Tr = TweenValueTraits<T>;
    T out = base;
    for (int i = 0; i < Tr::kComponents; ++i) {
        Tr::Set(out, i, Tr::Get(base, i) + (Tr::Get(b, i) - Tr::Get(a, i)) * k);
    }
    return out;
}

template <class T>
void Snap(T& v) {
    using Tr = TweenValueTraits<T>;
    for (int i = 0; i < Tr::kComponents; ++i) {
        Tr::Set(v, i, std::round(Tr::Get(v, i)));
    }
}

} // namespace TweenValue

} // namespace Engine
