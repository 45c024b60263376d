// The layout area of windows of every shape, and scenes fitted into areas
// they were not built for.
#include "engine/layout_area.h"

#include <gtest/gtest.h>

namespace eng::test {
namespace {

constexpr AspectRange kGame{4.0f / 3.0f, 1.9f};

TEST(LayoutArea, IsTheWholeWindowInsideTheRangeAndCentredOutsideIt) {
    struct Case {
        Size window;
        Rect area;
    };
    const Case cases[] = {
        {{1024, 768}, {0, 0, 1024, 768}},       // the narrowest aspect itself
        {{1920, 1080}, {0, 0, 1920, 1080}},     // inside
        {{1900, 1000}, {0, 0, 1900, 1000}},     // the widest aspect itself
        {{3440, 1440}, {352, 0, 2736, 1440}},   // 21:9: bands left and right
        {{768, 1024}, {0, 224, 768, 576}},      // portrait: bands above and below
        {{1000, 1000}, {0, 125, 1000, 750}},    // square
        {{1280, 1024}, {0, 32, 1280, 960}},     // 5:4
        {{720, 1280}, {0, 370, 720, 540}},      // a phone upright
        {{5120, 1440}, {1192, 0, 2736, 1440}},  // 32:9
        {{1001, 1000}, {0, 124, 1001, 751}},    // odd sizes stay whole pixels
        {{161, 1000}, {0, 439, 161, 121}},      // tall and thin
    };
    for (const Case& c : cases) {
        const Rect area = layoutAreaFor(c.window, kGame);
        EXPECT_EQ(area, c.area) << c.window.width << "x" << c.window.height << " gave " << area.origin.x << ","
                                << area.origin.y << " " << area.size.width << "x" << area.size.height;
    }
}

TEST(LayoutArea, TakesAnyWindowWholeWithoutARange) {
    EXPECT_EQ(layoutAreaFor({768, 1024}, AspectRange{}), Rect(0, 0, 768, 1024));
    EXPECT_EQ(layoutAreaFor({0, 0}, kGame), Rect(0, 0, 0, 0));
}

TEST(FitUniformly, ScalesWithoutStretchingAndCentres) {
    struct Case {
        Size content;
        Rect area;
        Rect shown;
    };
    const Case cases[] = {
        {{1024, 768}, {0, 0, 1024, 768}, {0, 0, 1024, 768}},      // same size: the area itself
        {{1024, 768}, {0, 0, 1920, 1080}, {240, 0, 1440, 1080}},  // built 4:3, shown 16:9
        {{1920, 1080}, {0, 0, 1024, 768}, {0, 96, 1024, 576}},    // built 16:9, shown 4:3
        {{1024, 768}, {10, 20, 512, 384}, {10, 20, 512, 384}},    // smaller, same shape
        {{1000, 750}, {0, 224, 768, 576}, {0, 224, 768, 576}},    // into a letterboxed area
    };
    for (const Case& c : cases) EXPECT_EQ(fitUniformly(c.content, c.area), c.shown);
}

}  // namespace
}  // namespace eng::test
