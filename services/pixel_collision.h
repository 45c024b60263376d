// Pixel-exact overlap of two sprites on screen right now: their world boxes
// first, then both drawn off-screen in solid colours (the first red, the
// second blue) with additive blending, and the boxes' common rectangle read
// back and scanned for a pixel that carries both colours with alpha above 50.
// A process-wide singleton on the engine's main (GL) thread.
//
// Answers are the same whichever way a test runs. The quick way clears,
// draws (scissored) and reads only the rectangle it reads, and reuses an
// answer while nothing it depends on has changed (see pixel_answer_cache.h);
// the literal way (setLiteralPixelTests) clears the whole target and draws
// everything for every test.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/ref.h"
#include "engine/renderer.h"
#include "services/pixel_answer_cache.h"
#include "services/shape_verdict.h"
#include "services/texel_blocks.h"

namespace eng {
class Node;
class Sprite;
class ShaderProgram;
class RenderTarget;
}  // namespace eng

namespace trellimar {

class PixelCollision {
public:
    // A node never attached to a scene, drawn by hand inside a test: its
    // command reads the pixels of an area of the render target into a buffer
    // (4 bytes a pixel, R, G, B, A, rows bottom to top).
    class PixelReaderNode : public eng::Node {
    public:
        static eng::RefPtr<PixelReaderNode> create(eng::Vec2 readPosition);
        ~PixelReaderNode() override;

        // Grows the buffer when the new area exceeds the last read area.
        void setReadSize(eng::Size size);
        void setReadPosition(eng::Vec2 p) { readPosition_ = p; }
        eng::Size getReadSize() const { return readSize_; }
        uint8_t* getBuffer() const { return buffer_; }
        size_t bufferBytes() const { return bufferBytes_; }
        void draw(eng::Renderer& renderer, const eng::AffineTransform& world, uint8_t displayedOpacity) override;
        void onDraw();

    private:
        explicit PixelReaderNode(eng::Vec2 readPosition);
        eng::CustomCommand readCommand_;
        eng::Vec2 readPosition_;
        eng::Size readSize_;
        uint8_t* buffer_ = nullptr;
        size_t bufferBytes_ = 0;
    };

    // A rectangle of whole render-target pixels (origin bottom-left).
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
        long area() const { return long(width) * long(height); }
    };

    static PixelCollision* getInstance();
    static void destroyInstance();
    virtual ~PixelCollision();

    // True when the sprites overlap: by boxes alone without the flag, in at
    // least one shared visible pixel with it.
    bool collidesWithSprite(eng::Sprite* a, eng::Sprite* b, bool pixelPerfect);
    bool collidesWithSprite(eng::Sprite* a, eng::Sprite* b) { return collidesWithSprite(a, b, true); }
    // Whether the sprite draws a pixel with non-zero red at the point (in the
    // sprite's parent's space).
    bool collidesWithPoint(eng::Sprite* sprite, eng::Vec2 point);
    // The intersection of two world rectangles in render-target pixels; may
    // have a negative size for disjoint rectangles.
    eng::Rect getIntersection(const eng::Rect& r1, const eng::Rect& r2) const;
    // A debugging aid: a node that shows the pixel rectangle.
    eng::RefPtr<eng::Node> drawRect(const eng::Rect& rect, eng::Color4F colour) const;

    // Tests run so far, how many of them had to draw, and how many reused an
    // earlier answer (for benchmarks and tests).
    long testsRun() const { return testsRun_; }
    long testsDrawn() const { return testsDrawn_; }
    long testsReused() const { return testsReused_; }
    // A hash of the sprite tests' answers in the order they were given,
    // since the last restart: two runs that asked the same tests compare
    // their answers by it.
    uint64_t answerDigest() const { return answerDigest_; }
    void restartAnswerDigest() { answerDigest_ = 0; }

private:
    PixelCollision();
    bool answer(eng::Sprite* a, eng::Sprite* b, bool pixelPerfect);
    // Draws both sprites into the target, reads `read` back and scans it.
    bool drawAndScan(eng::Sprite* a, eng::Sprite* b, const PixelRect& read, bool literal);
    eng::Vec2 renderSprite(eng::Sprite* sprite, eng::CustomCommand& command, bool red);
    void resetSprite(eng::Sprite* sprite, eng::Vec2 position);
    // Queues the scissor that keeps the quick way's draws inside `read`.
    void queueScissor(eng::Renderer& renderer, const PixelRect& read);
    // The sprite as a test would draw it at `drawnAt` (world), when its
    // shape can be judged without drawing (see shape_verdict.h).
    std::optional<SpriteShape> shapeOf(eng::Sprite& sprite, eng::Vec2 drawnAt);
    const TexelBlocks& texelsOf(eng::Texture2D* texture);

    static PixelCollision* s_instance;
    eng::RefPtr<eng::ShaderProgram> program_;
    // The target a test draws into: the literal way's own, window-sized,
    // made at its first use; the quick way's the window itself when it can.
    eng::RenderTarget& targetFor(bool literal);
    void followSceneOf(const eng::Node* sprite);
    int targetWidth_ = 1, targetHeight_ = 1;
    eng::RefPtr<eng::RenderTarget> ownTarget_;
    eng::RefPtr<eng::RenderTarget> windowScratch_;
    eng::RefPtr<PixelReaderNode> pixelReader_;
    int uniformRed_ = -1, uniformBlue_ = -1;
    // Queued by a test and run by the renderer inside it.
    eng::CustomCommand scissorOn_, scissorOff_;
    // The quick way's read-back, into a buffer that only ever grows.
    eng::CustomCommand quickRead_;
    std::vector<uint8_t> quickPixels_;
    // The textures' visible and solid texels, kept with the textures while
    // the answers' scene runs.
    struct Texels {
        eng::RefPtr<eng::Texture2D> texture;
        TexelBlocks blocks;
    };
    std::unordered_map<const eng::Texture2D*, Texels> texels_;
    PixelAnswerCache answers_;
    const eng::Node* answersScene_ = nullptr;  // the running scene the answers were made in
    bool rendered_ = false;                    // whether a test has run the renderer yet
    long testsRun_ = 0;
    long testsDrawn_ = 0;
    long testsReused_ = 0;
    uint64_t answerDigest_ = 0;
};

}  // namespace trellimar
