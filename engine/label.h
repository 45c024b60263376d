// A text label: one line of TrueType text drawn as a sprite of its own
// bitmap. Anchor (0.5, 0.5); content size is the bitmap's size in pixels (the
// text's width by the font's line height). The glyphs are white, tinted by the
// node colour that setTextColor sets. The text is rasterized again only when
// it or the text colour's alpha changes.
#pragma once

#include <string>

#include "sprite.h"

namespace eng {

class Label : public Sprite {
public:
    // fontFile is an asset name; fontSize is the em size in pixels. A missing
    // or broken font stops the program naming the file.
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize);

    const char* className() const override { return "Label"; }
    const char* kind() const override { return "label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Red, green and blue tint the glyphs (the node colour); alpha scales
    // their coverage, on top of the node's opacity.
    void setTextColor(Color4B color);
    Color4B getTextColor() const;

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity) override;

private:
    Label() = default;
    void rasterize();

    std::string text_;
    std::string fontFile_;
    int pixelSize_ = 0;
    uint8_t textAlpha_ = 255;
};

}  // namespace eng
