// Labels: rasterize the text, upload it, and show it as a sprite.
#include "engine/label.h"

#include <cmath>

#include "engine/font_rasterizer.h"
#include "engine/texture.h"

namespace eng {

// Turns a line of text into a texture that the Sprite base draws. Creation and later changes of
// text or alpha go through rasterize(), while red, green and blue only set the node's colour. The
// pixel size is fixed here, rounded and held to at least 1, so 0.3 gives 1.
RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize) {
    RefPtr<Label> label(new Label(), AdoptRef{});
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->pixelSize_ = std::max(1, static_cast<int>(std::lround(fontSize)));
    label->rasterize();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rasterize();
}

void Label::setTextColor(Color4B color) {
    setColor(Color3B{color.r, color.g, color.b});
    // The tint needs no new bitmap, but alpha is baked into the pixels.
    if (color.a == textAlpha_) return;
    textAlpha_ = color.a;
    rasterize();
}

Color4B Label::getTextColor() const {
    const Color3B c = getColor();
    return Color4B{c.r, c.g, c.b, textAlpha_};
}

void Label::rasterize() {
    TextBitmap bitmap = FontRasterizer::getInstance().rasterize(fontFile_, pixelSize_, text_);
    if (bitmap.width == 0) {
        // Nothing to upload; keep the line height so an empty label still
        // has the box its text will have.
        setContentSize(Size(0, float(bitmap.height)));
        return;
    }
    // Scales only each pixel's fourth byte: coverage 200 at alpha 128 becomes 100.
    if (textAlpha_ != 255)
        for (size_t i = 3; i < bitmap.rgba.size(); i += 4) bitmap.rgba[i] = uint8_t(bitmap.rgba[i] * textAlpha_ / 255);
    const RefPtr<Texture2D> texture = Texture2D::createFromRGBA(bitmap.rgba.data(), bitmap.width, bitmap.height);
    const Size size(float(bitmap.width), float(bitmap.height));
    initWithTexture(texture.get(), Rect(0, 0, size.width, size.height), size, Vec2());
}

void Label::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity) {
    // rasterize() leaves the earlier texture in place when the width is 0, so it must not be
    // drawn.
    if (getContentSize().width <= 0) return;
    Sprite::draw(renderer, world, displayedOpacity);
}

}  // namespace eng
