// Pixel-exact overlap tests by drawing off-screen and reading back.
//
// Two deliberate differences from drawing and reading blindly, in both ways
// of running a test:
// - The rectangle read back is clipped to the render target first: pixels
//   outside a framebuffer are undefined in OpenGL ES, and overlap outside
//   the window cannot be seen there anyway. A clipped area of zero answers
//   false without drawing anything (this also keeps pieces parked together
//   far away from costing a draw every frame).
// - The pixel count is the clipped integer rectangle's, so a negative or
//   fractional size never scans past the buffer.
//
// The quick way gives the literal way's answers for a fraction of the cost:
// - only the rectangle that will be read is cleared, and the draws are
//   scissored to it (a scissor discards fragments, it does not change any);
// - the buffer is not zeroed first, since the read fills all of it;
// - the scan takes blocks of pixels at a time;
// - it draws into the window's framebuffer, when that reads back exactly as
//   a target of its own would (same size, RGBA8888): the frame's draw clears
//   the window anyway, and a window-sized target is 12.6 MB at 2048 x 1536;
// - a hidden sprite draws nothing, so against a sprite without children it
//   cannot meet both colours: false without drawing;
// - an answer is reused while nothing it depends on has changed;
// - what the two shapes already decide is not drawn, and only the part of
//   the rectangle they leave undecided is (see shape_verdict.h): most tests
//   of play never wake the rasteriser, whose every flush costs far more
//   than the pixels drawn;
// - it reads into a buffer it keeps rather than one made for each test.
#include "services/pixel_collision.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/director.h"
#include "engine/render_target.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/shader_program.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "services/pixel_collision_mode.h"

namespace trellimar {

PixelCollision* PixelCollision::s_instance = nullptr;

namespace {

constexpr uint8_t kAlphaThreshold = 50;

eng::Rect worldBox(const eng::Sprite* s) {
    const eng::Size size = s->getContentSize();
    return s->getNodeToWorldTransform().apply(eng::Rect(0, 0, size.width, size.height));
}

int truncated(float v) {
    if (!std::isfinite(v)) return 0;
    return int(std::clamp(v, -1.0e9f, 1.0e9f));
}

// The integer pixel rectangle a read of r covers (sizes truncated as the
// read itself truncates them), clipped to a w x h target.
PixelCollision::PixelRect clipToTarget(const eng::Rect& r, int targetWidth, int targetHeight) {
    const int x0 = truncated(r.origin.x), y0 = truncated(r.origin.y);
    const int w = std::max(0, truncated(r.size.width)), h = std::max(0, truncated(r.size.height));
    PixelCollision::PixelRect p;
    p.x = std::clamp(x0, 0, targetWidth);
    p.y = std::clamp(y0, 0, targetHeight);
    p.width = std::max(0, std::min(x0 + w, targetWidth) - p.x);
    p.height = std::max(0, std::min(y0 + h, targetHeight) - p.y);
    return p;
}

// Where a test draws a node placed at p in its parent's space.
eng::Vec2 worldPositionOf(const eng::Node* n, eng::Vec2 p) {
    return n->getParent() ? n->getParent()->convertToWorldSpace(p) : p;
}

eng::Vec2 worldPosition(const eng::Node* n) { return worldPositionOf(n, n->getPosition()); }

// 1 when the pixel carries red, blue and alpha above the threshold, else 0.
uint8_t qualifies(const uint8_t* p) {
    return uint8_t(p[0] != 0) & uint8_t(p[2] != 0) & uint8_t(p[3] > kAlphaThreshold);
}

// Whether any of the pixels qualifies. Blocks without a branch inside let
// the compiler vectorise; the hits are gathered in a byte because GCC keeps
// the |= of a bool scalar (a 600 x 600 scan then takes five times as long).
// The scan still stops at the block of the first hit.
bool anyPixelOfBoth(const uint8_t* rgba, size_t pixels) {
    constexpr size_t kBlock = 64;
    size_t i = 0;
    for (; i + kBlock <= pixels; i += kBlock) {
        const uint8_t* block = rgba + 4 * i;
        uint8_t hit = 0;
        for (size_t k = 0; k < kBlock; ++k) hit |= qualifies(block + 4 * k);
        if (hit) return true;
    }
    for (; i < pixels; ++i)
        if (qualifies(rgba + 4 * i)) return true;
    return false;
}

// A hidden sprite is not drawn, nor are its children; a sprite alone paints
// only its own colour unless it has children, drawn in theirs.
bool cannotMeet(const eng::Sprite* a, const eng::Sprite* b) {
    const auto silent = [](const eng::Sprite* s) { return !s->isVisible() || s->getChildren().empty(); };
    return (!a->isVisible() && silent(b)) || (!b->isVisible() && silent(a));
}

// A filled rectangle for drawRect.
class RectNode : public eng::Node {
public:
    RectNode(const eng::Rect& r, eng::Color4F c) : rect_(r), colour_(c) {
        const uint8_t white[4] = {255, 255, 255, 255};
        texture_ = eng::Texture2D::createFromRGBA(white, 1, 1);
    }
    void draw(eng::Renderer& renderer, const eng::AffineTransform& world, uint8_t opacity) override {
        const float a = colour_.a * float(opacity) / 255.0f;
        auto vertex = [&](float x, float y, float u, float v) {
            const eng::Vec2 p = world.apply(eng::Vec2(x, y));
            return eng::Vertex{p.x,
                               p.y,
                               0,
                               uint8_t(colour_.r * a * 255),
                               uint8_t(colour_.g * a * 255),
                               uint8_t(colour_.b * a * 255),
                               uint8_t(a * 255),
                               u,
                               v};
        };
        const eng::Quad quad{vertex(rect_.minX(), rect_.minY(), 0, 1), vertex(rect_.maxX(), rect_.minY(), 1, 1),
                             vertex(rect_.minX(), rect_.maxY(), 0, 0), vertex(rect_.maxX(), rect_.maxY(), 1, 0)};
        command_.init(getGlobalZOrder(), texture_, eng::ShaderProgram::standardSprite(), eng::BlendFunc::kPremultiplied,
                      &quad, 1);
        renderer.addCommand(&command_);
    }

private:
    eng::Rect rect_;
    eng::Color4F colour_;
    eng::RefPtr<eng::Texture2D> texture_;
    eng::QuadCommand command_;
};

}  // namespace

// --- reader node ---

eng::RefPtr<PixelCollision::PixelReaderNode> PixelCollision::PixelReaderNode::create(eng::Vec2 readPosition) {
    return eng::RefPtr<PixelReaderNode>(new PixelReaderNode(readPosition), eng::AdoptRef{});
}

PixelCollision::PixelReaderNode::PixelReaderNode(eng::Vec2 readPosition) : readPosition_(readPosition) {
    setReadSize(eng::Size(1, 1));
}

PixelCollision::PixelReaderNode::~PixelReaderNode() { std::free(buffer_); }

void PixelCollision::PixelReaderNode::setReadSize(eng::Size size) {
    const float w = std::max(0.0f, size.width), h = std::max(0.0f, size.height);
    if (readSize_.width * readSize_.height < w * h || !buffer_) {
        std::free(buffer_);
        bufferBytes_ = std::max<size_t>(4, size_t(4.0f * w * h));
        buffer_ = static_cast<uint8_t*>(std::malloc(bufferBytes_));
        if (!buffer_) std::abort();
    }
    readSize_ = eng::Size(w, h);
}

void PixelCollision::PixelReaderNode::draw(eng::Renderer& renderer, const eng::AffineTransform&, uint8_t) {
    readCommand_.init(getGlobalZOrder());
    readCommand_.func = [this] { onDraw(); };
    renderer.addCommand(&readCommand_);
}

void PixelCollision::PixelReaderNode::onDraw() {
    glReadPixels(GLint(readPosition_.x), GLint(readPosition_.y), GLsizei(readSize_.width), GLsizei(readSize_.height),
                 GL_RGBA, GL_UNSIGNED_BYTE, buffer_);
}

// --- the service ---

PixelCollision* PixelCollision::getInstance() {
    if (!s_instance) s_instance = new PixelCollision();
    return s_instance;
}

void PixelCollision::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

PixelCollision::PixelCollision() {
    // Its attributes take the standard sprite stream's locations, which every
    // program is linked with.
    program_ = eng::ShaderProgram::createFromFiles("SolidColorShader.vsh", "SolidColorShader.fsh");
    uniformRed_ = program_->uniformLocation("u_color_red");
    uniformBlue_ = program_->uniformLocation("u_color_blue");
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    targetWidth_ = std::max(int(win.width), 1);
    targetHeight_ = std::max(int(win.height), 1);
    windowScratch_ =
        eng::RenderTarget::overWindow(*eng::Director::getInstance()->getRenderer(), targetWidth_, targetHeight_);
    pixelReader_ = PixelReaderNode::create(eng::Vec2(0, 0));
}

PixelCollision::~PixelCollision() {
    program_.reset();
    ownTarget_.reset();
    windowScratch_.reset();
    pixelReader_.reset();
}

// Tests see what the scene of their sprites is built for: after the window
// is resized under a scene, the scene keeps its size and so do its answers.
void PixelCollision::followSceneOf(const eng::Node* sprite) {
    const eng::Node* root = sprite;
    while (root->getParent()) root = root->getParent();
    const eng::Size size =
        dynamic_cast<const eng::Scene*>(root) ? root->getContentSize() : eng::Director::getInstance()->getSceneSize();
    const int w = std::max(int(size.width), 1), h = std::max(int(size.height), 1);
    if (w == targetWidth_ && h == targetHeight_) return;
    targetWidth_ = w;
    targetHeight_ = h;
    windowScratch_ = eng::RenderTarget::overWindow(*eng::Director::getInstance()->getRenderer(), w, h);
    ownTarget_.reset();
}

eng::RenderTarget& PixelCollision::targetFor(bool literal) {
    if (!literal && windowScratch_ && windowScratch_->fits()) return *windowScratch_;
    if (!ownTarget_) ownTarget_ = eng::RenderTarget::create(targetWidth_, targetHeight_);
    return *ownTarget_;
}

eng::Rect PixelCollision::getIntersection(const eng::Rect& r1, const eng::Rect& r2) const {
    const float k = eng::Director::getInstance()->getContentScaleFactor();
    const float x = std::max(r1.minX(), r2.minX());
    const float y = std::max(r1.minY(), r2.minY());
    const float w = std::min(r1.maxX(), r2.maxX()) - x;
    const float h = std::min(r1.maxY(), r2.maxY()) - y;
    return eng::Rect(x * k, y * k, w * k, h * k);
}

bool PixelCollision::collidesWithSprite(eng::Sprite* a, eng::Sprite* b, bool pixelPerfect) {
    const bool yes = answer(a, b, pixelPerfect);
    answerDigest_ = (answerDigest_ ^ (yes ? 0x9e3779b97f4a7c15ull : 0x2545f4914f6cdd1dull)) * 0x100000001b3ull;
    return yes;
}

bool PixelCollision::answer(eng::Sprite* a, eng::Sprite* b, bool pixelPerfect) {
    if (!a || !b) return false;
    ++testsRun_;
    const eng::Rect boxA = worldBox(a), boxB = worldBox(b);
    if (!boxA.intersectsRect(boxB)) return false;
    if (!pixelPerfect) return true;

    followSceneOf(a);
    const PixelRect read = clipToTarget(getIntersection(boxA, boxB), targetWidth_, targetHeight_);
    const bool literal = literalPixelTests();
    if (read.area() == 0 || (!literal && cannotMeet(a, b))) {
        // Drawn or not, a test leaves both sprites with the standard look.
        resetSprite(a, a->getPosition());
        resetSprite(b, b->getPosition());
        return false;
    }
    if (literal) return drawAndScan(a, b, read, true);

    // Children are drawn with the sprite in their own look, which the key
    // does not hold: such tests always draw.
    if (!a->getChildren().empty() || !b->getChildren().empty()) return drawAndScan(a, b, read, false);

    const eng::Node* scene = eng::Director::getInstance()->getRunningScene();
    if (scene != answersScene_) {
        // Let the last scene's sprites and textures go with it.
        answers_.clear();
        texels_.clear();
        answersScene_ = scene;
    }
    const eng::Vec2 worldA = worldPosition(a);
    // A sprite tested against itself (the play area asks that of a piece's
    // shadow) is moved twice before anything is drawn, and both of its draws
    // come from its one command: it is drawn twice where the second move put
    // it, at the world position of its world position.
    const eng::Vec2 worldB = a == b ? worldPositionOf(b, worldA) : worldPosition(b);
    const SpriteTestState stateA = SpriteTestState::of(*a, worldA, boxA);
    const SpriteTestState stateB = SpriteTestState::of(*b, worldB, boxB);
    if (const std::optional<bool> known = answers_.find(stateA, stateB)) {
        ++testsReused_;
        resetSprite(a, a->getPosition());
        resetSprite(b, b->getPosition());
        return *known;
    }
    PixelRect drawn = read;
    const std::optional<SpriteShape> shapeA = shapeOf(*a, a == b ? worldB : worldA), shapeB = shapeOf(*b, worldB);
    if (shapeA && shapeB) {
        const ShapeVerdict verdict = judgeShapes(*shapeA, *shapeB, {read.x, read.y, read.width, read.height});
        if (verdict.kind != ShapeVerdict::Kind::Draw) {
            const bool yes = verdict.kind == ShapeVerdict::Kind::Yes;
            // The renderer makes its stand-in texture at its first render:
            // a test answered by the shapes renders (nothing) as a drawn one
            // would, so that the textures alive never tell how it was answered.
            if (!rendered_) eng::Director::getInstance()->getRenderer()->render();
            rendered_ = true;
            resetSprite(a, a->getPosition());
            resetSprite(b, b->getPosition());
            answers_.store(stateA, stateB, yes);
            return yes;
        }
        drawn = {verdict.draw.x, verdict.draw.y, verdict.draw.width, verdict.draw.height};
    }
    const bool answer = drawAndScan(a, b, drawn, false);
    answers_.store(stateA, stateB, answer);
    return answer;
}

std::optional<SpriteShape> PixelCollision::shapeOf(eng::Sprite& sprite, eng::Vec2 drawnAt) {
    // Drawn after the read, a sprite adds nothing to the pixels read, which
    // the shapes do not know; turned, its quad is not a box.
    if (!sprite.isVisible() || sprite.getGlobalZOrder() > pixelReader_->getGlobalZOrder() ||
        sprite.getRotation() != 0 || !sprite.getTexture())
        return std::nullopt;
    const TexelBlocks& texels = texelsOf(sprite.getTexture());
    if (texels.empty()) return std::nullopt;
    const eng::Vec2 saved = sprite.getPosition();
    sprite.setPosition(drawnAt);
    const eng::AffineTransform t = sprite.getNodeToParentTransform();
    sprite.setPosition(saved);
    if (t.b != 0 || t.c != 0 || t.a == 0 || t.d == 0) return std::nullopt;
    // The quad as the sprite lays it out: the texture rectangle centred in
    // the content and moved by the frame's offset, sampled less its inset.
    const eng::Rect rect = sprite.getTextureRect();
    const eng::Size content = sprite.getContentSize();
    const eng::Vec2 offset = sprite.getFrameOffset();
    const double x0 = (content.width - rect.size.width) / 2 + offset.x;
    const double y0 = (content.height - rect.size.height) / 2 + offset.y;
    const double inset = sprite.getSampleInset();
    SpriteShape s;
    s.texels = &texels;
    s.textureWidth = sprite.getTexture()->pixelsWide();
    s.textureHeight = sprite.getTexture()->pixelsHigh();
    s.left = t.a * x0 + t.tx;
    s.right = t.a * (x0 + rect.size.width) + t.tx;
    s.bottom = t.d * y0 + t.ty;
    s.top = t.d * (y0 + rect.size.height) + t.ty;
    s.texelLeft = rect.minX() + inset;
    s.texelRight = rect.maxX() - inset;
    s.texelBottom = rect.maxY() - inset;
    s.texelTop = rect.minY() + inset;
    return s;
}

const TexelBlocks& PixelCollision::texelsOf(eng::Texture2D* texture) {
    auto found = texels_.find(texture);
    if (found == texels_.end())
        found = texels_.emplace(texture, Texels{eng::RefPtr<eng::Texture2D>(texture), TexelBlocks::of(*texture)}).first;
    return found->second.blocks;
}

bool PixelCollision::drawAndScan(eng::Sprite* a, eng::Sprite* b, const PixelRect& read, bool literal) {
    ++testsDrawn_;
    rendered_ = true;
    eng::Renderer& renderer = *eng::Director::getInstance()->getRenderer();
    const eng::Color4F clear{0, 0, 0, 0};
    eng::RenderTarget& target = targetFor(literal);
    if (literal) {
        target.beginWithClear(renderer, clear);
    } else {
        target.beginWithClearRect(renderer, clear, read.x, read.y, read.width, read.height);
        queueScissor(renderer, read);
    }

    eng::CustomCommand commandA, commandB;
    const eng::Vec2 posA = renderSprite(a, commandA, true);
    const eng::Vec2 posB = renderSprite(b, commandB, false);

    const size_t pixels = size_t(read.area());
    const uint8_t* buffer = nullptr;
    if (literal) {
        pixelReader_->setReadPosition(eng::Vec2(float(read.x), float(read.y)));
        pixelReader_->setReadSize(eng::Size(float(read.width), float(read.height)));
        std::memset(pixelReader_->getBuffer(), 0, pixels * 4);
        pixelReader_->visit(renderer, eng::AffineTransform::identity());
        buffer = pixelReader_->getBuffer();
    } else {
        if (quickPixels_.size() < pixels * 4) quickPixels_.resize(pixels * 4);
        // Where the reader node would read: at its drawing order.
        quickRead_.init(pixelReader_->getGlobalZOrder());
        quickRead_.func = [this, read] {
            glReadPixels(read.x, read.y, read.width, read.height, GL_RGBA, GL_UNSIGNED_BYTE, quickPixels_.data());
        };
        renderer.addCommand(&quickRead_);
        renderer.addCommand(&scissorOff_);
        buffer = quickPixels_.data();
    }
    target.end(renderer);
    renderer.render();

    // Undone in reverse, so that a sprite tested against itself ends where
    // it was, not at its world position.
    resetSprite(b, posB);
    resetSprite(a, posA);
    return anyPixelOfBoth(buffer, pixels);
}

void PixelCollision::queueScissor(eng::Renderer& renderer, const PixelRect& read) {
    // First and last in the target's queue whatever the sprites' drawing
    // orders: on before any of their draws, off after all of them.
    scissorOn_.init(-std::numeric_limits<float>::infinity());
    scissorOn_.func = [read] {
        glEnable(GL_SCISSOR_TEST);
        glScissor(read.x, read.y, read.width, read.height);
    };
    renderer.addCommand(&scissorOn_);
    scissorOff_.init(std::numeric_limits<float>::infinity());
    scissorOff_.func = [] { glDisable(GL_SCISSOR_TEST); };
}

eng::Vec2 PixelCollision::renderSprite(eng::Sprite* sprite, eng::CustomCommand& command, bool red) {
    eng::Renderer& renderer = *eng::Director::getInstance()->getRenderer();
    command.init(sprite->getGlobalZOrder());
    // Both sprites share the one program; the colour is set just before each
    // one's draw.
    command.func = [this, red] {
        program_->use();
        glUniform1i(uniformRed_, red ? 255 : 0);
        glUniform1i(uniformBlue_, red ? 0 : 255);
    };
    renderer.addCommand(&command);
    sprite->setProgram(program_);
    sprite->setBlendFunc(eng::BlendFunc::kAdditive);
    const eng::Vec2 saved = sprite->getPosition();
    sprite->setPosition(worldPosition(sprite));
    sprite->visit(renderer, eng::AffineTransform::identity());
    return saved;
}

void PixelCollision::resetSprite(eng::Sprite* sprite, eng::Vec2 position) {
    sprite->setProgram(eng::ShaderProgram::standardSprite());
    sprite->setBlendFunc(eng::BlendFunc::kPremultiplied);
    sprite->setPosition(position);
}

bool PixelCollision::collidesWithPoint(eng::Sprite* sprite, eng::Vec2 point) {
    if (!sprite) return false;
    eng::Renderer& renderer = *eng::Director::getInstance()->getRenderer();
    const eng::Vec2 world = sprite->getParent() ? sprite->getParent()->convertToWorldSpace(point) : point;
    const float k = eng::Director::getInstance()->getContentScaleFactor();
    const int px = truncated(world.x * k), py = truncated(world.y * k);
    followSceneOf(sprite);
    if (px < 0 || py < 0 || px >= targetWidth_ || py >= targetHeight_) return false;

    const eng::Color4F clear{0, 0, 0, 0};
    const PixelRect read{px, py, 1, 1};
    const bool literal = literalPixelTests();
    eng::RenderTarget& target = targetFor(literal);
    if (literal) {
        target.beginWithClear(renderer, clear);
    } else {
        target.beginWithClearRect(renderer, clear, px, py, 1, 1);
        queueScissor(renderer, read);
    }
    // Set now, so the clear as well as the draw writes red and alpha only.
    glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
    const eng::Vec2 saved = sprite->getPosition();
    sprite->setPosition(worldPosition(sprite));
    sprite->visit(renderer, eng::AffineTransform::identity());
    pixelReader_->setReadPosition(eng::Vec2(float(px), float(py)));
    pixelReader_->setReadSize(eng::Size(1, 1));
    pixelReader_->visit(renderer, eng::AffineTransform::identity());
    if (!literal) renderer.addCommand(&scissorOff_);
    target.end(renderer);
    renderer.render();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    sprite->setPosition(saved);
    return pixelReader_->getBuffer()[0] != 0;
}

eng::RefPtr<eng::Node> PixelCollision::drawRect(const eng::Rect& rect, eng::Color4F colour) const {
    const float k = eng::Director::getInstance()->getContentScaleFactor();
    const eng::Rect points(rect.origin.x / k, rect.origin.y / k, rect.size.width / k, rect.size.height / k);
    return eng::RefPtr<eng::Node>(new RectNode(points, colour), eng::AdoptRef{});
}

}  // namespace trellimar
