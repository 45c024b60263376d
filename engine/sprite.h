// A textured quad node: from an image file (through the texture cache) or
// from a frame of a sprite-frame atlas. Anchor (0.5, 0.5); content size is the
// image's (or the frame's original) size in pixels. Drawn with its program and
// blend function (the standard sprite program and premultiplied blending
// unless changed), tinted by its colour and displayed opacity.
//
// Contract: the quad covers the content rectangle (for a trimmed atlas frame,
// the frame's rectangle centred in its original size, then moved by the
// frame's offset, x right and y up, in pixels) and samples the texture
// rectangle less the sample inset on every side (none unless set); its
// colour is the node's colour times the displayed opacity, premultiplied. A
// sprite of displayed opacity 0 is not drawn with the standard program; one
// of opacity 1 is drawn into a render target but not in the window. A sprite
// is drawn once per Renderer::render(): its command is reused.
#pragma once

#include <string>

#include "node.h"
#include "renderer.h"

namespace eng {

class Texture2D;
class ShaderProgram;
class SpriteFrame;

class Sprite : public Node {
public:
    // Stops the program with a message naming the file when it is missing.
    static RefPtr<Sprite> create(const std::string& imageFile);
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture);
    ~Sprite() override;
    // Shows another image file in place of the current one (a button that
    // changes its face); position, scale and actions stay.
    void setImage(const std::string& imageFile);

    const char* className() const override { return "Sprite"; }
    const char* kind() const override { return "sprite"; }

    void setProgram(ShaderProgram* program);
    ShaderProgram* getProgram() const { return program_.get(); }
    void setBlendFunc(BlendFunc f) { blend_ = f; }
    BlendFunc getBlendFunc() const { return blend_; }
    Texture2D* getTexture() const { return texture_; }
    // Frame name for sprites made from an atlas frame, else the image file.
    const std::string& sourceName() const { return sourceName_; }
    // Texture rectangle in texture pixels (origin top-left of the image).
    Rect getTextureRect() const { return textureRect_; }
    // Where the texture rectangle's centre lies from the content's centre
    // (pixels, x right, y up): a trimmed frame's offset.
    Vec2 getFrameOffset() const { return frameOffset_; }
    // Texels left out of the texture rectangle on every side, the rest
    // stretched over the same quad. Tiles laid edge to edge at a fractional
    // scale meet inside a pixel, which then samples the outermost texels of
    // each: an inset keeps those seams on solid art when the art's own edge
    // is soft.
    void setSampleInset(float texels) { sampleInset_ = texels; }
    float getSampleInset() const { return sampleInset_; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity) override;

protected:
    Sprite();
    void initWithTexture(Texture2D* texture, Rect textureRect, Size originalSize, Vec2 offset);
    void showTexture(Texture2D* texture);

private:
    RefPtr<Texture2D> texture_;
    RefPtr<ShaderProgram> program_;  // null: the standard sprite program
    BlendFunc blend_ = BlendFunc::kPremultiplied;
    Rect textureRect_;
    float sampleInset_ = 0;
    Vec2 frameOffset_;
    std::string sourceName_;
    QuadCommand command_;
};

}  // namespace eng
