// Texture upload. Alpha is premultiplied on the way in: blending is
// ONE, ONE_MINUS_SRC_ALPHA everywhere, linear filtering never bleeds colour
// out of transparent texels, and the pixel tests' colour masks see nothing
// where a sprite is transparent.
#include "engine/texture.h"

#include <GLES2/gl2.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/file_utils.h"
#include "engine/image_file.h"
#include "engine/platform/gl_context.h"

namespace eng {

namespace {

int g_live = 0;

std::vector<uint8_t> premultiplied(const uint8_t* rgba, size_t pixels) {
    std::vector<uint8_t> out(rgba, rgba + pixels * 4);
    for (size_t i = 0; i < out.size(); i += 4) {
        const unsigned a = out[i + 3];
        for (size_t c = 0; c < 3; ++c) out[i + c] = uint8_t((out[i + c] * a + 127) / 255);
    }
    return out;
}

std::string readFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) fatalAssetError(path, "file not found");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    if (!in) fatalAssetError(path, "cannot be read");
    return data.str();
}

}  // namespace

Texture2D::Texture2D() { ++g_live; }

Texture2D::~Texture2D() {
    --g_live;
    if (name_ && contextSerial_ == GLContext::serial()) glDeleteTextures(1, &name_);
}

int Texture2D::liveCount() { return g_live; }

RefPtr<Texture2D> Texture2D::createFromFile(const std::string& path) {
    const DecodedImage decoded = decodeImage(readFile(path));
    if (!decoded.error.empty()) fatalAssetError(path, decoded.error);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (decoded.image.width > maxSize || decoded.image.height > maxSize)
        fatalAssetError(path, "image of " + std::to_string(decoded.image.width) + "x" +
                                  std::to_string(decoded.image.height) + " exceeds the GL texture limit of " +
                                  std::to_string(maxSize));
    RefPtr<Texture2D> texture(new Texture2D, AdoptRef{});
    texture->path_ = path;
    texture->upload(decoded.image.rgba.data(), decoded.image.width, decoded.image.height);
    return texture;
}

RefPtr<Texture2D> Texture2D::createFromRGBA(const uint8_t* rgba, int width, int height) {
    RefPtr<Texture2D> texture(new Texture2D, AdoptRef{});
    texture->upload(rgba, width, height);
    return texture;
}

void Texture2D::upload(const uint8_t* rgba, int width, int height) {
    width_ = width;
    height_ = height;
    const std::vector<uint8_t> pixels = premultiplied(rgba, size_t(width) * size_t(height));
    contextSerial_ = GLContext::serial();
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Clamped and without mipmaps, non-power-of-two sizes are fine in ES 2.0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

}  // namespace eng
