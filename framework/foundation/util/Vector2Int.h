// Integer 2D and 3D vectors (banner placement, grid cells).
#pragma once

#include <cstdint>

namespace Ostrel {

struct Vector2Int {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}

    static constexpr Vector2Int zero() { return {0, 0}; }

    void Set(std::int32_t x_, std::int32_t y_) { x = x_; y = y_; }

    // 0 is x, 1 is y; any other index reads 0.
    std::int32_t operator[](int index) const { return index == 0 ? x : index == 1 ? y : 0; }
    // Writing an index other than 0 or 1 does nothing.
    void SetAt(int index, std::int32_t value) {
        if (index == 0) x = value;
        else if (index == 1) y = value;
    }

    friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2Int operator-(Vector2Int a) { return {-a.x, -a.y}; }
    friend constexpr Vector2Int operator*(Vector2Int a, std::int32_t k) { return {a.x * k, a.y * k}; }
    friend constexpr Vector2Int operator*(std::int32_t k, Vector2Int a) { return {a.x * k, a.y * k}; }
    // Each component truncated toward zero; the divisor must not be 0.
    friend constexpr Vector2Int operator/(Vector2Int a, std::int32_t k) { return {a.x / k, a.y / k}; }
    friend constexpr bool operator==(Vector2Int a, Vector2Int b) = default;
};

} // namespace Ostrel
