// Reading a texture's alpha into block tables.
#include "services/texel_blocks.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/texture.h"

namespace trellimar {

namespace {

constexpr int kBlock = 4;
constexpr int kStripRows = 64;  // a multiple of kBlock: rows read at a time

// Turns per-block flags into a summed table over (w + 1) x (h + 1), modulo
// 2^16 (unsigned arithmetic wraps).
std::vector<uint16_t> summed(const std::vector<uint8_t>& flags, int w, int h) {
    // Row 0 and column 0 of the table stay zero, so a rectangle touching the top or left edge
    // needs no special case when its corners are subtracted. Flags 1 0 over 1 1 give the rows 0 0
    // 0, then 0 1 1, then 0 2 3.
    std::vector<uint16_t> table(size_t(w + 1) * size_t(h + 1), 0);
    for (int y = 0; y < h; ++y) {
        uint16_t row = 0;
        for (int x = 0; x < w; ++x) {
            row = uint16_t(row + flags[size_t(y) * size_t(w) + size_t(x)]);
            table[size_t(y + 1) * size_t(w + 1) + size_t(x + 1)] =
                uint16_t(table[size_t(y) * size_t(w + 1) + size_t(x + 1)] + row);
        }
    }
    return table;
}

}  // namespace

TexelBlocks TexelBlocks::of(const eng::Texture2D& texture) {
    TexelBlocks t;
    const int w = texture.pixelsWide(), h = texture.pixelsHigh();
    if (w <= 0 || h <= 0 || !texture.glName()) return t;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.glName(), 0);
    const bool readable = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Rounded up so that a partial block at the right or bottom edge is counted: 10 texels make 3
    // blocks, the last holding columns 8 and 9.
    const int bw = (w + kBlock - 1) / kBlock, bh = (h + kBlock - 1) / kBlock;
    // The starting values suit the way texels are folded in below: visible is ORed up from 0,
    // solid is ANDed down from 1.
    std::vector<uint8_t> visible(size_t(bw) * size_t(bh), 0), solid(size_t(bw) * size_t(bh), 1);
    if (readable) {
        std::vector<uint8_t> strip(size_t(w) * kStripRows * 4);
        // Rows as uploaded: row 0 is the image's top row.
        for (int y0 = 0; y0 < h; y0 += kStripRows) {
            const int rows = std::min(kStripRows, h - y0);
            // Four bytes a texel leave no padding between rows at GL's default pack alignment, so
            // a row starts every w * 4 bytes.
            glReadPixels(0, y0, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, strip.data());
            for (int y = 0; y < rows; ++y) {
                const uint8_t* texel = strip.data() + size_t(y) * size_t(w) * 4;
                const size_t blockRow = size_t((y0 + y) / kBlock) * size_t(bw);
                for (int x = 0; x < w; ++x) {
                    const uint8_t alpha = texel[size_t(x) * 4 + 3];
                    const size_t block = blockRow + size_t(x / kBlock);
                    visible[block] |= uint8_t(alpha > 0);
                    solid[block] &= uint8_t(alpha >= kSolidAlpha);
                }
            }
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &framebuffer);
    // Leaves only after the binding is restored and the framebuffer deleted. The width is still 0
    // here, so the result counts as empty.
    if (!readable) return t;
    t.width_ = w;
    t.height_ = h;
    t.blocksWide_ = bw;
    t.blocksHigh_ = bh;
    t.visible_ = summed(visible, bw, bh);
    t.solid_ = summed(solid, bw, bh);
    return t;
}

TexelBlocks::BlockRange TexelBlocks::blocksOf(int x0, int y0, int x1, int y1) const {
    // Needs a non-empty texture, as the upper bound would otherwise be -1; both callers test
    // empty() first.
    x0 = std::clamp(x0, 0, width_ - 1), x1 = std::clamp(x1, 0, width_ - 1);
    y0 = std::clamp(y0, 0, height_ - 1), y1 = std::clamp(y1, 0, height_ - 1);
    return {std::min(x0, x1) / kBlock, std::min(y0, y1) / kBlock, std::max(x0, x1) / kBlock, std::max(y0, y1) / kBlock};
}

long TexelBlocks::count(const std::vector<uint16_t>& table, const BlockRange& r) const {
    const size_t stride = size_t(blocksWide_ + 1);
    const auto at = [&](int x, int y) { return table[size_t(y) * stride + size_t(x)]; };
    // Each strip holds fewer than 65536 blocks, so its sum modulo 2^16 is
    // its sum.
    const int stripRows = std::max(1, 65535 / (r.bx1 - r.bx0 + 1));
    long total = 0;
    // A range 300 blocks wide goes in strips of 218 rows, at most 65400 blocks each.
    for (int y0 = r.by0; y0 <= r.by1; y0 += stripRows) {
        const int y1 = std::min(y0 + stripRows - 1, r.by1);
        // The cast undoes any wrap between the corners: sums of 70000 and 65000 are stored as 4464
        // and 65000, and their difference of -60536 becomes 5000 again.
        total += uint16_t(at(r.bx1 + 1, y1 + 1) - at(r.bx0, y1 + 1) - at(r.bx1 + 1, y0) + at(r.bx0, y0));
    }
    return total;
}

bool TexelBlocks::anyVisible(int x0, int y0, int x1, int y1) const {
    // Without tables the answers here and in allSolid are the undecided ones: they neither rule a
    // region out nor confirm a pixel.
    if (empty()) return true;
    return count(visible_, blocksOf(x0, y0, x1, y1)) > 0;
}

bool TexelBlocks::allSolid(int x0, int y0, int x1, int y1) const {
    if (empty()) return false;
    const BlockRange r = blocksOf(x0, y0, x1, y1);
    // One texel below the threshold spoils its whole block, even when it lies outside the texels
    // asked about, so the answer errs towards false.
    return count(solid_, r) == long(r.blocks());
}

}  // namespace trellimar
