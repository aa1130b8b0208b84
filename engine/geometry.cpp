/*
 * Holds the geometry that needs more than a one-line formula: circle overlap, transform inversion
 * and bounding boxes.
 */
#include "engine/geometry.h"

#include <algorithm>

namespace engine {

bool Rect::intersectsCircle(const Point& centre, float radius) const {
    // Clamping the centre gives the rectangle's nearest point. With x from 0 to 2 and a centre
    // level with it at x = 5, dx is 3, so radius 3 just touches.
    const float nx = std::clamp(centre.x, minX(), maxX());
    const float ny = std::clamp(centre.y, minY(), maxY());
    const float dx = centre.x - nx;
    const float dy = centre.y - ny;
    return dx * dx + dy * dy <= radius * radius;
}

AffineTransform AffineTransform::inverted() const {
    // Computed in double so that large parked positions keep their precision.
    const double det = double(a) * d - double(b) * c;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {float(ia),
            float(ib),
            float(ic),
            float(id),
            float(-(ia * tx + ic * ty)),
            float(-(ib * tx + id * ty))};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // A rotation or flip can make any corner the extreme one, so all four are transformed.
    const Point p0 = apply({r.minX(), r.minY()});
    const Point p1 = apply({r.maxX(), r.minY()});
    const Point p2 = apply({r.minX(), r.maxY()});
    const Point p3 = apply({r.maxX(), r.maxY()});
    const float minX = std::min({p0.x, p1.x, p2.x, p3.x});
    const float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    const float minY = std::min({p0.y, p1.y, p2.y, p3.y});
    const float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
