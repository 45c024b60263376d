// Shader programs from asset files: attribute locations bound for the sprite
// vertex stream, integer uniforms set by a custom command surviving into the
// draw that follows, and sources that fail stopping the program by name.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/file_utils.h"
#include "engine/platform/gl_context.h"
#include "engine/render_target.h"
#include "engine/renderer.h"
#include "engine/shader_program.h"
#include "tests/support/gl_test_env.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

using test::pixelAt;
using test::quadAt;

// a_color is declared but not read, so the vertex colour has no part in the result: the quads can
// pass an empty Color4B{}, and the colour comes from the uniforms.
constexpr const char* kVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_projection * a_position;
    v_texCoord = a_texCoord;
}
)";

// Paints the texel's alpha in a solid colour chosen by two integer uniforms.
constexpr const char* kFragment = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform int u_color_red;
uniform int u_color_blue;
void main() {
    float a = texture2D(u_texture, v_texCoord).a;
    gl_FragColor = vec4(float(u_color_red) / 255.0 * a, 0.0, float(u_color_blue) / 255.0 * a, a);
}
)";

class ShaderProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        GLContext& context = test::ensureHeadlessGL(128, 96);
        renderer_.setWindowFramebuffer(context.windowFramebuffer(), context.width(), context.height());
        // Bare names such as "Solid.vsh" are looked up under this root, so it has to point at the
        // temp directory before a test loads a program.
        FileUtils::setAssetRoot(dir_.path());
        write("Solid.vsh", kVertex);
        write("Solid.fsh", kFragment);
    }

    // The stream is a temporary, closed and flushed at the end of the statement, so the file is
    // complete before a program is loaded from it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_.file(name)) << text; }

    test::TempDir dir_;
    Renderer renderer_;
};

TEST_F(ShaderProgramTest, UniformsSetByACustomCommandColourTheNextDraw) {
    RefPtr<ShaderProgram> program = ShaderProgram::createFromFiles("Solid.vsh", "Solid.fsh");
    // Rebinding the attributes relinks; the program must still draw.
    program->bindAttribLocation("a_position", 0);
    // GL applies a bound location only at the next link, and linking sets uniforms back to zero
    // and may move their locations. Lookups and values therefore come after the last bind.
    program->bindAttribLocation("a_texCoord", 2);
    program->bindAttribLocation("a_color", 1);
    EXPECT_GE(program->uniformLocation("u_color_red"), 0);
    EXPECT_EQ(program->uniformLocation("u_not_there"), -1);

    RefPtr<RenderTarget> target = RenderTarget::create(32, 16);
    // All four commands share order 0, so they must run in the order added. The two draws have the
    // same program, texture and blend function; merging them across the custom command in between
    // would paint both halves in one colour.
    CustomCommand paintRed, paintBlue;
    paintRed.init(0);
    // The callback runs inside render() and captures program by reference, so program has to
    // outlive that call.
    paintRed.func = [&] {
        program->setUniformInt("u_color_red", 255);
        program->setUniformInt("u_color_blue", 0);
    };
    paintBlue.init(0);
    paintBlue.func = [&] {
        program->setUniformInt("u_color_red", 0);
        program->setUniformInt("u_color_blue", 255);
    };
    const Quad left = quadAt(Rect(0, 0, 16, 16), Color4B{}), right = quadAt(Rect(16, 0, 16, 16), Color4B{});
    QuadCommand drawLeft, drawRight;
    drawLeft.init(0, nullptr, program, BlendFunc::kAdditive, &left, 1);
    drawRight.init(0, nullptr, program, BlendFunc::kAdditive, &right, 1);

    target->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
    for (RenderCommand* c : std::initializer_list<RenderCommand*>{&paintRed, &drawLeft, &paintBlue, &drawRight})
        renderer_.addCommand(c);
    target->end(renderer_);
    renderer_.render();

    const std::vector<uint8_t> pixels = target->readPixels(0, 0, 32, 16);
    // With red at 255 and the white texel's alpha of 1, the shader gives 255 / 255 * 1 = 1, stored
    // as 255. Each sample sits in the middle of its 16 pixel half.
    EXPECT_EQ(pixelAt(pixels, 32, 8, 8), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(pixels, 32, 24, 8), (Color4B{0, 0, 255, 255}));
}

TEST_F(ShaderProgramTest, StandardSpriteProgramIsSharedAndTintsByVertexColour) {
    EXPECT_EQ(ShaderProgram::standardSprite(), ShaderProgram::standardSprite());
    RefPtr<RenderTarget> target = RenderTarget::create(8, 8);
    const Quad q = quadAt(Rect(0, 0, 8, 8), Color4B{100, 50, 0, 200});
    QuadCommand draw;
    // ONE, ZERO replaces what the target holds, and the white texel multiplies by one, so the
    // vertex colour must come back unchanged.
    draw.init(0, nullptr, ShaderProgram::standardSprite(), BlendFunc{GL_ONE, GL_ZERO}, &q, 1);
    target->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
    renderer_.addCommand(&draw);
    target->end(renderer_);
    renderer_.render();
    EXPECT_EQ(pixelAt(target->readPixels(0, 0, 8, 8), 8, 4, 4), (Color4B{100, 50, 0, 200}));
}

TEST_F(ShaderProgramTest, SourceThatFailsStopsTheProgramNamingTheFile) {
    // The threadsafe style starts the test binary afresh for each death check and runs this test
    // again up to it, so SetUp and the writes below happen in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    write("Broken.vsh", "void main() { gl_Position = undefinedThing; }");
    // The 1 is an int, which GLSL ES does not convert to a vec4, so this source fails at compile
    // time.
    write("Broken.fsh", "void main() { gl_FragColor = 1; }");
    // Compiles alone, but reads a varying no vertex shader writes.
    write("Unlinked.fsh", "precision mediump float; varying vec4 v_nowhere; void main() { gl_FragColor = v_nowhere; }");
    EXPECT_EXIT(ShaderProgram::createFromFiles("Broken.vsh", "Solid.fsh"), ::testing::ExitedWithCode(3),
                "Broken\\.vsh.*compile");
    EXPECT_EXIT(ShaderProgram::createFromFiles("Solid.vsh", "Broken.fsh"), ::testing::ExitedWithCode(3),
                "Broken\\.fsh.*compile");
    EXPECT_EXIT(ShaderProgram::createFromFiles("Solid.vsh", "Unlinked.fsh"), ::testing::ExitedWithCode(3),
                "Unlinked\\.fsh.*link");
    EXPECT_EXIT(ShaderProgram::createFromFiles("Missing.vsh", "Solid.fsh"), ::testing::ExitedWithCode(3),
                "Missing\\.vsh");
}

}  // namespace
}  // namespace eng
