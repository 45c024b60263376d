/*
 * Prints, for several alphas of one 16 x 16 white sprite, the lowest alpha of a second sprite,
 * offset by 4 on both axes, at which the pixel collision test reports a hit; it asserts nothing.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <vector>
#include "engine/sprite.h"
#include "engine/texture.h"
#include "services/pixel_collision.h"
#include "services/pixel_collision_mode.h"
#include "tests/support/gl_test_env.h"
using namespace trellimar;
TEST(Probe, Faint) {
    eng::test::ensureHeadlessGL(640, 480);
    auto tex = [](uint8_t a) { std::vector<uint8_t> p(16*16*4, 255); for (size_t i=3;i<p.size();i+=4) p[i]=a; return eng::Texture2D::createFromRGBA(p.data(),16,16); };
    for (int x : {10, 20, 25, 26, 30, 40}) {
        // Stays -1 when no alpha from 1 to 59 gives a hit.
        int first = -1;
        for (int y = 1; y < 60; ++y) {
            auto a = eng::Sprite::createWithTexture(tex(uint8_t(x))); auto b = eng::Sprite::createWithTexture(tex(uint8_t(y)));
            a->setPosition(100,100); b->setPosition(104,104);
            if (PixelCollision::getInstance()->collidesWithSprite(a,b,true)) { first = y; break; }
        }
        std::printf("a=%d first b hit=%d\n", x, first);
    }
}
