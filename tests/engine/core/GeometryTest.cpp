/*
 * Checks the arithmetic of affine transforms and rectangles: composition order, inversion,
 * inclusive edges and the box around a turned rectangle.
 */
#include <gtest/gtest.h>

#include "engine/core/Geometry.h"

namespace engine {
namespace {

TEST(GeometryTest, TransformCompositionAppliesInnerFirst) {
    const AffineTransform scale{2, 0, 0, 3, 0, 0};
    const AffineTransform move{1, 0, 0, 1, 10, 20};
    // Scaling first takes (1, 1) to (2, 3), and the move then gives (12, 23). The opposite order
    // would give (22, 63).
    const Vec2 p = (move * scale).apply({1, 1});
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 23);
}

TEST(GeometryTest, InverseUndoesTheTransform) {
    const AffineTransform t{0.5f, -0.8f, 1.2f, 0.7f, 30, -4};
    const Vec2 p = t.inverse().apply(t.apply({7, -3}));
    EXPECT_NEAR(p.x, 7, 1e-4);
    EXPECT_NEAR(p.y, -3, 1e-4);
}

TEST(GeometryTest, RectContainsItsEdgesAndBoxOfTurnedRect) {
    const Rect r(0, 0, 10, 20);
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_FALSE(r.containsPoint({10.01f, 5}));
    // A quarter turn of a 10 x 20 box gives a 20 x 10 box.
    const AffineTransform quarter{0, -1, 1, 0, 0, 0};
    const Rect box = quarter.applyToRect(r);
    EXPECT_FLOAT_EQ(box.size.width, 20);
    EXPECT_FLOAT_EQ(box.size.height, 10);
}

}  // namespace
}  // namespace engine
