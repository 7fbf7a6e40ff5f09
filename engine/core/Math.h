/*
 * Supplies arithmetic on plain float values that are copied freely and own nothing. Vector2 widens
 * to Vector3 by the converting constructor and comes back through xy(), which drops z. Equality on
 * the vectors and on Color is exact, so results of float arithmetic are better compared with
 * Mathf::Approximately, one number at a time.
 */
#pragma once
// Small value types shared by the engine and the game: positions, colours, rectangles.

#include <algorithm>
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit, so a 2D point can be passed where a Vector3 is taken; it lands at z 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 xy() const { return {x, y}; }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    // Not clamped, unlike Mathf::Lerp: a t outside 0 to 1 runs past the ends.
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // 0xRRGGBB or 0xRRGGBBAA written as in art tools.
    static constexpr Color Hex(unsigned rgb, float alpha = 1) {
        return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha};
    }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // The edges count as inside, so a point on the border shared by two touching rectangles is in
    // both. A negative width or height contains nothing.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
// Holds t to 0..1 first: Lerp(2, 6, 1.5) gives 6, where LerpUnclamped gives 8.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// The tolerance is 1e-5 absolute up to magnitude 1 and grows with the larger value beyond it: 1000
// and 1000.005 match (tolerance about 0.01), 0 and 0.00002 do not.
inline bool Approximately(float a, float b) {
    return std::fabs(a - b) < 1e-5f * std::max(1.f, std::max(std::fabs(a), std::fabs(b)));
}
}  // namespace Mathf

}  // namespace engine
