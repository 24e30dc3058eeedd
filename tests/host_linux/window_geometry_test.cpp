/*
 * Checks that scaledWindowGeometry scales position and size by dots per inch relative to 96 and
 * drops fractions: 10 at 120 dpi gives 12.5, kept as 12.
 */
#include <window_geometry.h>

#include <gtest/gtest.h>

TEST(WindowGeometryTest, ScalesByDotsPerInchAndTruncates)
{
    struct Case
    {
        double dotsPerInch;
        QRect expected;
    };
    const Case cases[] = {
        {96, QRect(10, 10, 1280, 720)},
        {120, QRect(12, 12, 1600, 900)}, // 12.5 truncated
        {144, QRect(15, 15, 1920, 1080)},
        {72, QRect(7, 7, 960, 540)}, // 7.5 truncated
        {192, QRect(20, 20, 2560, 1440)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scaledWindowGeometry(QPoint(10, 10), QSize(1280, 720), c.dotsPerInch), c.expected) << c.dotsPerInch;
}
