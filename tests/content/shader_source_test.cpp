// The solid-colour program of the pixel-overlap test: its sources declare
// what the service binds and sets, they compile and link on the real GL
// context, and the colours they paint under additive blending are the ones
// the overlap scan relies on.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/gl_context.h"
#include "engine/shader_program.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gl_test_env.h"

namespace {

const std::string kAssets = std::string(TRELLIMAR_SOURCE_DIR) + "/assets/";

TEST(SolidColorShaderSource, DeclaresWhatTheOverlapTestUses) {
    struct Case {
        const char* file;
        const char* declaration;
    };
    const Case cases[] = {
        {"SolidColorShader.vsh", "attribute vec4 a_position;"},
        {"SolidColorShader.vsh", "attribute vec2 a_texCoord;"},
        {"SolidColorShader.vsh", "attribute vec4 a_color;"},
        {"SolidColorShader.vsh", "uniform mat4 u_projection;"},
        {"SolidColorShader.fsh", "precision mediump float;"},
        {"SolidColorShader.fsh", "uniform sampler2D u_texture;"},
        {"SolidColorShader.fsh", "uniform int u_color_red;"},
        {"SolidColorShader.fsh", "uniform int u_color_blue;"},
    };
    for (const Case& c : cases) {
        const std::string source = trellimar::test::fileBytes(kAssets + c.file);
        ASSERT_FALSE(source.empty()) << c.file;
        EXPECT_NE(source.find(c.declaration), std::string::npos) << c.file << " lacks " << c.declaration;
    }
}

// An 8 x 1 render target with the program, drawing one texture row across it.
class SolidColorPainting : public ::testing::Test {
protected:
    static constexpr int kWidth = 8;
    // Texel alphas across the row: clear, the faintest, faint, either side
    // of the overlap threshold, half, mostly and fully opaque.
    static constexpr std::array<std::uint8_t, kWidth> kAlphas = {0, 1, 10, 50, 51, 128, 200, 255};

    void SetUp() override {
        context_ = &eng::test::ensureHeadlessGL();
        program_ = eng::ShaderProgram::createFromFiles("SolidColorShader.vsh", "SolidColorShader.fsh");

        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // Premultiplied texels as the engine uploads them; the colour of an
        // opaque texel is black here to show that only alpha matters.
        std::vector<std::uint8_t> texels;
        for (std::uint8_t a : kAlphas) texels.insert(texels.end(), {a, a, std::uint8_t(a == 255 ? 0 : a), a});
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

        // RGBA8 through a texture attachment: core ES 2.0, 8 bits per channel
        // like the overlap test's render target.
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glGenTextures(1, &target_);
        glBindTexture(GL_TEXTURE_2D, target_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kWidth, 1);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }

    void TearDown() override {
        // Leave the shared context as the renderer expects to find it.
        glBindFramebuffer(GL_FRAMEBUFFER, context_->windowFramebuffer());
        glDisable(GL_BLEND);
        glDisableVertexAttribArray(0);
        glDisableVertexAttribArray(2);
        glDeleteTextures(1, &texture_);
        glDeleteTextures(1, &target_);
        glDeleteFramebuffers(1, &framebuffer_);
        program_ = nullptr;
    }

    // Draws the texture row over the whole target in red or blue. The vertex
    // colour is transparent black: the program must not care.
    void paint(bool red) {
        program_->setUniformInt("u_color_red", red ? 255 : 0);
        program_->setUniformInt("u_color_blue", red ? 0 : 255);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        glUniformMatrix4fv(program_->uniformLocation("u_projection"), 1, GL_FALSE, identity);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_);
        const float positions[] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1};
        const float texCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, positions);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
        glEnableVertexAttribArray(2);
        glDisableVertexAttribArray(1);
        glVertexAttrib4f(1, 0, 0, 0, 0);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    std::array<std::uint8_t, 4 * kWidth> pixels() {
        std::array<std::uint8_t, 4 * kWidth> out{};
        glReadPixels(0, 0, kWidth, 1, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    eng::GLContext* context_ = nullptr;
    eng::RefPtr<eng::ShaderProgram> program_;
    GLuint texture_ = 0, target_ = 0, framebuffer_ = 0;
};

TEST_F(SolidColorPainting, ProgramLinksWithItsUniformsActive) {
    for (const char* name : {"u_projection", "u_texture", "u_color_red", "u_color_blue"})
        EXPECT_GE(program_->uniformLocation(name), 0) << name;
}

TEST_F(SolidColorPainting, RedMarksExactlyTheVisibleTexelsWithTheirAlpha) {
    paint(true);
    const auto p = pixels();
    for (int i = 0; i < kWidth; ++i) {
        const int a = kAlphas[i];
        SCOPED_TRACE("texel alpha " + std::to_string(a));
        EXPECT_EQ(p[4 * i + 0] != 0, a != 0) << "red " << int(p[4 * i]);
        EXPECT_NEAR(p[4 * i + 0], a, 1);
        EXPECT_EQ(p[4 * i + 1], 0);
        EXPECT_EQ(p[4 * i + 2], 0);
        EXPECT_NEAR(p[4 * i + 3], a, 1);
    }
}

TEST_F(SolidColorPainting, TwoSpritesAddTheirAlphasAndKeepTheirColoursApart) {
    paint(true);
    paint(false);
    const auto p = pixels();
    for (int i = 0; i < kWidth; ++i) {
        const int a = kAlphas[i];
        SCOPED_TRACE("texel alpha " + std::to_string(a));
        EXPECT_EQ(p[4 * i + 0] != 0, a != 0);
        EXPECT_EQ(p[4 * i + 2] != 0, a != 0);
        EXPECT_NEAR(p[4 * i + 0], a, 1);
        EXPECT_NEAR(p[4 * i + 2], a, 1);
        EXPECT_NEAR(p[4 * i + 3], std::min(255, 2 * a), 2);
    }
    // Two texels of alpha 50 overlap strongly enough (100 > 50); two
    // faint ones of 10 do not.
    EXPECT_GT(p[4 * 3 + 3], 50);
    EXPECT_LE(p[4 * 2 + 3], 50);
}

}  // namespace
