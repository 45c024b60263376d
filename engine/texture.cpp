// Texture upload. Alpha is premultiplied on the way in: blending is
// ONE, ONE_MINUS_SRC_ALPHA everywhere, linear filtering never bleeds colour
// out of transparent texels, and the pixel tests' colour masks see nothing
// where a sprite is transparent.
#include "engine/texture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "engine/file_utils.h"
#include "engine/gl_context_serial.h"
#include "engine/image_file.h"

namespace eng {

namespace {

int g_live = 0;

// The textures made from files that are alive, by path: at most one a path.
// Never destroyed, so that a texture let go during the exit still finds it.
std::unordered_map<std::string, Texture2D*>& liveFiles() {
    static auto* textures = new std::unordered_map<std::string, Texture2D*>();
    return *textures;
}

// Most texels are opaque or fully transparent; (c * 255 + 127) / 255 is c,
// so only the others need the division.
void premultiplyInPlace(uint8_t* rgba, size_t pixels) {
    for (uint8_t* p = rgba; p != rgba + pixels * 4; p += 4) {
        const unsigned a = p[3];
        if (a == 255) continue;
        for (size_t c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * a + 127) / 255);
    }
}

// Keeps the box of the visible texels, with one transparent texel around it
// where the image goes on (linear filtering at the box's edge then samples
// what it sampled before), when that saves at least half the texels. Fewer
// savings are not worth moving a sprite's quad corners for.
void trimTransparentBorder(Texture2D::Prepared& p) {
    Image& image = p.image;
    p.imageWidth = image.width;
    p.imageHeight = image.height;
    const int width = image.width, height = image.height;
    auto visible = [&](int x, int y) { return image.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] != 0; };
    auto rowEmpty = [&](int y) {
        for (int x = 0; x < width; ++x)
            if (visible(x, y)) return false;
        return true;
    };
    // From the edges inwards, so an opaque image costs a row and a column.
    int top = 0;
    while (top < height && rowEmpty(top)) ++top;
    if (top == height) return;  // nothing visible: not worth a case of its own
    int bottom = height - 1;
    while (rowEmpty(bottom)) --bottom;
    int left = width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < left; ++x)
            if (visible(x, y)) {
                left = x;
                break;
            }
        for (int x = width - 1; x > right; --x)
            if (visible(x, y)) {
                right = x;
                break;
            }
    }
    left = std::max(left - 1, 0);
    top = std::max(top - 1, 0);
    right = std::min(right + 1, image.width - 1);
    bottom = std::min(bottom + 1, image.height - 1);
    const int w = right - left + 1, h = bottom - top + 1;
    if (size_t(w) * size_t(h) * 2 > size_t(image.width) * size_t(image.height)) return;
    std::vector<uint8_t> kept(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        std::copy_n(image.rgba.data() + (size_t(top + y) * size_t(image.width) + size_t(left)) * 4, size_t(w) * 4,
                    kept.data() + size_t(y) * size_t(w) * 4);
    image.rgba = std::move(kept);
    image.width = w;
    image.height = h;
    p.trimLeft = left;
    p.trimTop = top;
}

}  // namespace

Texture2D::Texture2D() {
    static uint64_t made = 0;
    serial_ = ++made;
    ++g_live;
}

Texture2D::~Texture2D() {
    --g_live;
    if (const auto found = liveFiles().find(path_); found != liveFiles().end() && found->second == this)
        liveFiles().erase(found);
    if (name_ && contextSerial_ == glContextSerial()) glDeleteTextures(1, &name_);
}

int Texture2D::liveCount() { return g_live; }

RefPtr<Texture2D> Texture2D::findLive(const std::string& path) {
    const auto found = liveFiles().find(path);
    if (found == liveFiles().end() || found->second->contextSerial_ != glContextSerial()) return nullptr;
    return RefPtr<Texture2D>(found->second);
}

Texture2D::Prepared Texture2D::prepareFile(const std::string& path) {
    Prepared prepared;
    prepared.path = path;
    const std::optional<std::string> bytes = FileUtils::readFile(path, &prepared.error);
    if (!bytes) return prepared;
    DecodedImage decoded = decodeImage(*bytes);
    prepared.error = std::move(decoded.error);
    prepared.image = std::move(decoded.image);
    premultiplyInPlace(prepared.image.rgba.data(), prepared.image.rgba.size() / 4);
    trimTransparentBorder(prepared);
    return prepared;
}

RefPtr<Texture2D> Texture2D::createFromPrepared(Prepared&& prepared) {
    const std::string& path = prepared.path;
    if (!prepared.error.empty()) fatalAssetError(path, prepared.error);
    const Image& image = prepared.image;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (prepared.imageWidth > maxSize || prepared.imageHeight > maxSize)
        fatalAssetError(path, "image of " + std::to_string(prepared.imageWidth) + "x" +
                                  std::to_string(prepared.imageHeight) + " exceeds the GL texture limit of " +
                                  std::to_string(maxSize));
    RefPtr<Texture2D> texture(new Texture2D, AdoptRef{});
    texture->path_ = path;
    texture->upload(image.rgba.data(), image.width, image.height);
    texture->imageWidth_ = prepared.imageWidth;
    texture->imageHeight_ = prepared.imageHeight;
    texture->trimLeft_ = prepared.trimLeft;
    texture->trimTop_ = prepared.trimTop;
    liveFiles()[path] = texture;
    return texture;
}

RefPtr<Texture2D> Texture2D::createFromFile(const std::string& path) { return createFromPrepared(prepareFile(path)); }

RefPtr<Texture2D> Texture2D::createFromRGBA(const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> pixels(rgba, rgba + size_t(width) * size_t(height) * 4);
    premultiplyInPlace(pixels.data(), size_t(width) * size_t(height));
    RefPtr<Texture2D> texture(new Texture2D, AdoptRef{});
    texture->upload(pixels.data(), width, height);
    return texture;
}

void Texture2D::upload(const uint8_t* pixels, int width, int height) {
    width_ = imageWidth_ = width;
    height_ = imageHeight_ = height;
    contextSerial_ = glContextSerial();
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Clamped and without mipmaps, non-power-of-two sizes are fine in ES 2.0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const int columns = (width + kBlock - 1) / kBlock, rows = (height + kBlock - 1) / kBlock;
    opaqueBlocks_.assign(size_t(columns) * size_t(rows), true);
    clearBlocks_.assign(size_t(columns) * size_t(rows), true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t alpha = pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3];
            const size_t block = size_t(y / kBlock) * size_t(columns) + size_t(x / kBlock);
            if (alpha != 255) opaqueBlocks_[block] = false;
            if (alpha != 0) clearBlocks_[block] = false;
        }
}

bool Texture2D::opaqueIn(int x0, int y0, int x1, int y1) const { return allIn(opaqueBlocks_, x0, y0, x1, y1); }
bool Texture2D::clearIn(int x0, int y0, int x1, int y1) const { return allIn(clearBlocks_, x0, y0, x1, y1); }

bool Texture2D::allIn(const std::vector<bool>& blocks, int x0, int y0, int x1, int y1) const {
    if (blocks.empty()) return false;
    const int columns = (width_ + kBlock - 1) / kBlock;
    x0 = std::clamp(x0, 0, width_ - 1) / kBlock, x1 = std::clamp(x1, 0, width_ - 1) / kBlock;
    y0 = std::clamp(y0, 0, height_ - 1) / kBlock, y1 = std::clamp(y1, 0, height_ - 1) / kBlock;
    for (int row = y0; row <= y1; ++row)
        for (int column = x0; column <= x1; ++column)
            if (!blocks[size_t(row) * size_t(columns) + size_t(column)]) return false;
    return true;
}

}  // namespace eng
