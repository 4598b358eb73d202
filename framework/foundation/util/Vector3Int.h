// Integer 3D vector.
#pragma once

#include <cstdint>

namespace Ostrel {

struct Vector3Int {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(std::int32_t x_, std::int32_t y_, std::int32_t z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3Int zero() { return {0, 0, 0}; }

    void Set(std::int32_t x_, std::int32_t y_, std::int32_t z_) { x = x_; y = y_; z = z_; }

    // 0 is x, 1 is y, 2 is z; any other index reads 0.
    std::int32_t operator[](int index) const { return index == 0 ? x : index == 1 ? y : index == 2 ? z : 0; }
    // Writing any other index does nothing.
    void SetAt(int index, std::int32_t value) {
        if (index == 0) x = value;
        else if (index == 1) y = value;
        else if (index == 2) z = value;
    }

    friend constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3Int operator-(Vector3Int a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3Int operator*(Vector3Int a, std::int32_t k) { return {a.x * k, a.y * k, a.z * k}; }
    friend constexpr Vector3Int operator*(std::int32_t k, Vector3Int a) { return {a.x * k, a.y * k, a.z * k}; }
    // Each component truncated toward zero; the divisor must not be 0.
    friend constexpr Vector3Int operator/(Vector3Int a, std::int32_t k) { return {a.x / k, a.y / k, a.z / k}; }
    friend constexpr bool operator==(Vector3Int a, Vector3Int b) = default;
};

} // namespace Ostrel
