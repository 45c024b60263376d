// Textures from image files: PNG and JPEG decoded and uploaded with alpha
// premultiplied and the image's top row at v = 0; the texture cache sharing
// and letting go of them; broken or missing images stopping the program.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <fstream>

#include "engine/file_utils.h"
#include "engine/image_file.h"
#include "engine/platform/gl_context.h"
#include "engine/render_target.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gl_test_env.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

using test::pixelAt;
using test::quadAt;
using test::TempDir;

// A 2 x 2 image, rows top to bottom, straight alpha.
constexpr uint8_t kImage[16] = {
    200, 100, 50,  0,   /**/ 255, 0, 0,   255,  // top: transparent with colour, opaque red
    255, 255, 255, 128, /**/ 0,   0, 255, 255,  // bottom: half white, opaque blue
};

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        GLContext& context = test::ensureHeadlessGL(128, 96);
        renderer_.setWindowFramebuffer(context.windowFramebuffer(), context.width(), context.height());
        FileUtils::setAssetRoot(dir_.path());
    }

    // The texture's texels as they are stored: drawn 1:1 with ONE, ZERO so
    // nothing blends, read back top row first.
    std::vector<Color4B> storedTexels(Texture2D* texture) {
        const int w = texture->pixelsWide(), h = texture->pixelsHigh();
        RefPtr<RenderTarget> target = RenderTarget::create(w, h);
        const Quad q = quadAt(Rect(0, 0, float(w), float(h)), Color4B{255, 255, 255, 255});
        QuadCommand command;
        command.init(0, texture, nullptr, BlendFunc{GL_ONE, GL_ZERO}, &q, 1);
        target->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
        renderer_.addCommand(&command);
        target->end(renderer_);
        renderer_.render();
        const std::vector<uint8_t> pixels = target->readPixels(0, 0, w, h);
        std::vector<Color4B> texels;
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x) texels.push_back(pixelAt(pixels, w, x, y));
        return texels;
    }

    TempDir dir_;
    Renderer renderer_;
};

const std::vector<Color4B> kPremultipliedImage = {
    {0, 0, 0, 0}, {255, 0, 0, 255}, {128, 128, 128, 128}, {0, 0, 255, 255}};

TEST_F(TextureTest, PngUploadsPremultipliedWithTopRowFirst) {
    ASSERT_TRUE(writePng(dir_.file("image.png"), kImage, 2, 2));
    RefPtr<Texture2D> texture = Texture2D::createFromFile(dir_.file("image.png"));
    EXPECT_EQ(texture->pixelsWide(), 2);
    EXPECT_EQ(texture->pixelsHigh(), 2);
    EXPECT_EQ(texture->path(), dir_.file("image.png"));
    EXPECT_EQ(storedTexels(texture), kPremultipliedImage);
}

TEST_F(TextureTest, RgbaBitmapsArePremultipliedToo) {
    RefPtr<Texture2D> texture = Texture2D::createFromRGBA(kImage, 2, 2);
    EXPECT_EQ(storedTexels(texture), kPremultipliedImage);
}

TEST_F(TextureTest, JpegDecodesToOpaqueTexels) {
    std::vector<uint8_t> orange;
    for (int i = 0; i < 16 * 8; ++i) orange.insert(orange.end(), {240, 140, 20, 255});
    ASSERT_TRUE(stbi_write_jpg(dir_.file("photo.jpg").c_str(), 16, 8, 4, orange.data(), 100));
    RefPtr<Texture2D> texture = Texture2D::createFromFile(dir_.file("photo.jpg"));
    ASSERT_EQ(texture->pixelsWide(), 16);
    ASSERT_EQ(texture->pixelsHigh(), 8);
    for (Color4B t : storedTexels(texture)) {
        EXPECT_NEAR(t.r, 240, 3);
        EXPECT_NEAR(t.g, 140, 3);
        EXPECT_NEAR(t.b, 20, 3);
        EXPECT_EQ(t.a, 255);
    }
}

TEST(ImageFile, BottomUpRowsAreWrittenTopRowFirst) {
    TempDir dir;
    // kImage read as rows bottom to top: its first row is the image's bottom.
    ASSERT_TRUE(writePngBottomUp(dir.file("shot.png"), kImage, 2, 2));
    const std::string bytes = trellimar::test::fileBytes(dir.file("shot.png"));
    const DecodedImage decoded = decodeImage(bytes);
    ASSERT_EQ(decoded.error, "");
    ASSERT_EQ(decoded.image.rgba.size(), 16u);
    EXPECT_TRUE(std::equal(kImage + 8, kImage + 16, decoded.image.rgba.begin()));
    EXPECT_TRUE(std::equal(kImage, kImage + 8, decoded.image.rgba.begin() + 8));
}

TEST(ImageFile, BytesThatAreNoImageReportAnError) {
    for (const std::string& bytes : {std::string(), std::string("not an image at all"), std::string("\x89PNG\r\n", 6)})
        EXPECT_NE(decodeImage(bytes).error, "") << bytes;
}

TEST_F(TextureTest, CacheSharesByNameAndLetsGo) {
    for (const char* name : {"a.png", "b.png", "c.png"}) ASSERT_TRUE(writePng(dir_.file(name), kImage, 2, 2));
    TextureCache cache;
    const int before = Texture2D::liveCount();
    Texture2D* a = cache.addImage("a.png");
    EXPECT_EQ(cache.addImage("a.png"), a);
    EXPECT_NE(cache.addImage("b.png"), a);
    cache.addImage("c.png");
    EXPECT_EQ(cache.textureCount(), 3u);
    EXPECT_EQ(Texture2D::liveCount(), before + 3);

    RefPtr<Texture2D> held(cache.addImage("b.png"));  // as a sprite holds its texture
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureCount(), 1u);
    EXPECT_EQ(Texture2D::liveCount(), before + 1);

    cache.addImage("a.png");
    cache.removeAllTextures();
    EXPECT_EQ(cache.textureCount(), 0u);
    EXPECT_EQ(Texture2D::liveCount(), before + 1) << "a texture still in use must survive the purge";
    EXPECT_EQ(held->pixelsWide(), 2);
    // Still shown after the purge, so the next scene shares it: a file
    // changed since is not read again while the texture lives.
    ASSERT_TRUE(writePng(dir_.file("b.png"), kImage, 1, 4));
    EXPECT_EQ(cache.addImage("b.png"), held.get());
    cache.preload({"a.png", "b.png"});
    EXPECT_EQ(cache.addImage("b.png"), held.get());
    EXPECT_EQ(Texture2D::liveCount(), before + 2);
    held.reset();
    cache.removeAllTextures();
    EXPECT_EQ(Texture2D::liveCount(), before);
    EXPECT_EQ(cache.addImage("b.png")->pixelsWide(), 1) << "once let go, the file is read again";
}

TEST_F(TextureTest, MissingOrBrokenImageStopsNamingTheFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    { std::ofstream(dir_.file("broken.png")) << "definitely not a png"; }
    TextureCache cache;
    EXPECT_EXIT(cache.addImage("nowhere.png"), ::testing::ExitedWithCode(3), "nowhere\\.png");
    EXPECT_EXIT(cache.addImage("broken.png"), ::testing::ExitedWithCode(3), "broken\\.png");
}

}  // namespace
}  // namespace eng
