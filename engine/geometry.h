#pragma once
// Plain value types of the 2-D engine: points, sizes, rectangles and affine transforms.
// Coordinates are in design units with the origin at the bottom left and y up.

#include <cmath>

namespace engine {

struct Point {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}

    constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Point& o) const = default;
    float distance(const Point& o) const { return std::hypot(x - o.x, y - o.y); }
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect& o) const = default;

    constexpr float minX() const { return origin.x; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width * 0.5f; }
    constexpr float midY() const { return origin.y + size.height * 0.5f; }

    // Edges count as inside; a rectangle of zero width or height contains no point.
    constexpr bool containsPoint(const Point& p) const {
        return size.width > 0.0f && size.height > 0.0f && p.x >= minX() && p.x <= maxX() &&
               p.y >= minY() && p.y <= maxY();
    }
    // Touching edges count as intersecting.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
    // True when the point of this rectangle nearest the centre lies within the radius
    // (a point on the circle counts).
    bool intersectsCircle(const Point& centre, float radius) const;
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    constexpr Point apply(const Point& p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // this · other: other is applied first.
    constexpr AffineTransform operator*(const AffineTransform& o) const {
        return {a * o.a + c * o.b,        b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d,        a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr float determinant() const { return a * d - b * c; }
    constexpr bool isInvertible() const { return determinant() != 0.0f; }
    // The inverse; callers test isInvertible() first (a singular transform has none).
    AffineTransform inverted() const;
    // The axis-aligned box of the transformed rectangle.
    Rect applyToRect(const Rect& r) const;
};

}  // namespace engine
