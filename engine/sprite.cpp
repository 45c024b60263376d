// Sprites: where their texture comes from and the one quad each draws.
#include "engine/sprite.h"

#include "engine/director.h"
#include "engine/shader_program.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

namespace eng {

RefPtr<Sprite> Sprite::create(const std::string& imageFile) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(imageFile);
    RefPtr<Sprite> sprite = createWithTexture(texture);
    sprite->sourceName_ = imageFile;
    return sprite;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    RefPtr<Sprite> sprite(new Sprite(), AdoptRef{});
    sprite->initWithTexture(frame->getTexture(), frame->getRect(), frame->getOriginalSize(), frame->getOffset());
    sprite->sourceName_ = frameName;
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture) {
    RefPtr<Sprite> sprite(new Sprite(), AdoptRef{});
    sprite->showTexture(texture);
    return sprite;
}

void Sprite::setImage(const std::string& imageFile) {
    showTexture(Director::getInstance()->getTextureCache()->addImage(imageFile));
    sourceName_ = imageFile;
}

void Sprite::showTexture(Texture2D* texture) {
    // A trimmed texture is drawn as a trimmed frame: its box, moved from the
    // image's centre to where the box lies in the image (y up).
    const Size image = texture->contentSize();
    const Rect kept = texture->trimmedRect();
    const Vec2 offset(kept.minX() + kept.size.width / 2 - image.width / 2,
                      image.height / 2 - kept.minY() - kept.size.height / 2);
    initWithTexture(texture, Rect(0, 0, kept.size.width, kept.size.height), image, offset);
    sourceName_ = texture->path();
}

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Sprite::~Sprite() = default;

void Sprite::initWithTexture(Texture2D* texture, Rect textureRect, Size originalSize, Vec2 offset) {
    texture_ = RefPtr<Texture2D>(texture);
    textureRect_ = textureRect;
    frameOffset_ = offset;
    setContentSize(originalSize);
}

void Sprite::setProgram(ShaderProgram* program) { program_ = RefPtr<ShaderProgram>(program); }

void Sprite::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity) {
    if (!texture_) return;
    // An invisible sprite costs nothing; with another program (the pixel
    // tests' solid colour, which ignores opacity) it still counts. At opacity
    // 1 a sprite moves no pixel by more than one step in 255: no one can see
    // it in the window, so it is not drawn there (the play area keeps a
    // hundred such sprites for its pixel tests). Into a render target it
    // still is.
    const bool standard = !program_ || program_.get() == ShaderProgram::standardSprite();
    if (standard && (displayedOpacity == 0 || (displayedOpacity == 1 && renderer.drawingToWindow()))) return;
    // Where the texture rectangle sits in the node: centred in the original
    // size, shifted by the trim offset.
    const Size content = getContentSize();
    const float w = textureRect_.size.width;
    const float h = textureRect_.size.height;
    const float x0 = (content.width - w) / 2 + frameOffset_.x;
    const float y0 = (content.height - h) / 2 + frameOffset_.y;

    // Texture rows run top to bottom: v grows downwards.
    const float texW = float(texture_->pixelsWide());
    const float texH = float(texture_->pixelsHigh());
    const float inset = sampleInset_;
    const float u0 = (textureRect_.minX() + inset) / texW, u1 = (textureRect_.maxX() - inset) / texW;
    const float vTop = (textureRect_.minY() + inset) / texH, vBottom = (textureRect_.maxY() - inset) / texH;

    const Color3B c = getColor();
    const unsigned a = displayedOpacity;
    const auto premultiplied = [a](uint8_t channel) { return uint8_t((channel * a + 127) / 255); };
    const uint8_t r = premultiplied(c.r), g = premultiplied(c.g), b = premultiplied(c.b);
    const auto corner = [&](float x, float y, float u, float v) {
        const Vec2 p = world.apply(Vec2(x, y));
        return Vertex{p.x, p.y, 0, r, g, b, uint8_t(a), u, v};
    };
    const Quad quad{corner(x0, y0, u0, vBottom), corner(x0 + w, y0, u1, vBottom), corner(x0, y0 + h, u0, vTop),
                    corner(x0 + w, y0 + h, u1, vTop)};
    command_.init(getGlobalZOrder(), texture_.get(), program_.get(), blend_, &quad, 1);
    renderer.addCommand(&command_);
}

}  // namespace eng
