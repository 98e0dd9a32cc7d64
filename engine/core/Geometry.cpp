/*
 * Inverts 2D affine transforms and finds the axis-aligned bounds of transformed rectangles.
 */
#include "engine/core/Geometry.h"

#include <algorithm>

namespace engine {

AffineTransform AffineTransform::inverse() const {
    const float det = a * d - b * c;
    // A transform with zero scale on an axis cannot be undone; identity avoids dividing by zero.
    if (det == 0.0f) {
        return identity();
    }
    const float inv = 1.0f / det;
    // Scale 2 with tx 10 gives det 4 and a new tx of -20 / 4 = -5.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // Rotation or mirroring can make any corner the extreme, so all four are needed.
    const Vec2 corners[] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                            apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
