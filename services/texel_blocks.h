// Where a texture could show at all and where it is solid, in blocks of
// 4 x 4 texels, read once from the GL texture itself (what the pixel tests
// sample) and kept as summed tables, so that any rectangle of texels is
// asked in constant time. Texture contents never change after upload, so
// one reading serves a texture for its whole life.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {
class Texture2D;
}

namespace trellimar {

class TexelBlocks {
public:
    // Alpha from which a texel counts as solid: sampled anywhere among such
    // texels, a sprite paints at least this much.
    static constexpr uint8_t kSolidAlpha = 128;

    // Reads the texture's alpha through a framebuffer of its own (the
    // framebuffer bound before is bound again); empty when the texture
    // cannot be read.
    static TexelBlocks of(const eng::Texture2D& texture);

    bool empty() const { return width_ == 0; }
    // For the texels of columns x0..x1 and rows y0..y1 (inclusive, rows
    // from the top), clamped to the texture as a sampler clamps them:
    // whether any may be visible (alpha above 0; a whole block answers for
    // each texel, so the answer may be yes for a transparent texel beside a
    // visible one, never no for a visible one), and whether all are solid.
    bool anyVisible(int x0, int y0, int x1, int y1) const;
    bool allSolid(int x0, int y0, int x1, int y1) const;

private:
    struct BlockRange {
        int bx0, by0, bx1, by1;
        int blocks() const { return (bx1 - bx0 + 1) * (by1 - by0 + 1); }
    };
    BlockRange blocksOf(int x0, int y0, int x1, int y1) const;
    long count(const std::vector<uint16_t>& table, const BlockRange& r) const;

    int width_ = 0, height_ = 0;
    int blocksWide_ = 0, blocksHigh_ = 0;
    // Summed over the blocks above and left, (blocksWide_ + 1) a row: the
    // blocks with a visible texel, and the blocks solid throughout. Kept
    // modulo 2^16, half the size of full sums (the atlas's pair is 0.7 MB):
    // the sum over fewer than 65536 blocks is exact all the same, and a
    // larger rectangle is summed in strips of fewer.
    std::vector<uint16_t> visible_, solid_;
};

}  // namespace trellimar
