// A GL texture with premultiplied alpha, and where it came from.
// Images (PNG, JPEG) are decoded, premultiplied (so transparent texels carry
// no colour) and uploaded; labels upload their own RGBA bitmaps. The image's
// top row is uploaded first, so texture coordinate v = 0 is its top edge.
//
// An image that is mostly a transparent border (a frame laid over the whole
// window, say) keeps only the box of its visible texels plus one transparent
// texel all round: contentSize() is still the image's size, and trimmedRect()
// tells where in the image the stored texels lie. Sprites and particles draw
// the box where it was, so nothing changes on screen; only the memory and the
// fill shrink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image_file.h"
#include "math.h"
#include "ref.h"

namespace eng {

class Texture2D : public Ref {
public:
    // Decodes and uploads an image file (absolute path). Stops the program
    // with a message naming the file when it is missing or not an image.
    static RefPtr<Texture2D> createFromFile(const std::string& path);
    // An image file read, decoded and premultiplied, not yet uploaded: the
    // part of createFromFile that needs no GL and may run on any thread.
    struct Prepared {
        std::string path;
        Image image;         // premultiplied RGBA8, rows top to bottom, trimmed
        int imageWidth = 0;  // the file's image size, in pixels
        int imageHeight = 0;
        int trimLeft = 0;  // where image.rgba starts in the file's image
        int trimTop = 0;
        std::string error;  // empty when the file held an image
    };
    static Prepared prepareFile(const std::string& path);
    // The rest, on the GL thread: stops the program as createFromFile does
    // when the file was missing, not an image or too large.
    static RefPtr<Texture2D> createFromPrepared(Prepared&& prepared);
    // The texture of an image file (absolute path) that is still alive in
    // this GL context, held by a sprite, a frame or a cache, or null.
    static RefPtr<Texture2D> findLive(const std::string& path);
    // Uploads straight RGBA8 pixels, rows top to bottom; premultiplies them.
    static RefPtr<Texture2D> createFromRGBA(const uint8_t* rgba, int width, int height);

    // Textures alive in the process (to show that purges release them).
    static int liveCount();

    unsigned glName() const { return name_; }
    // Distinct for every texture the process makes, so that a texture made
    // where a freed one lived is never taken for it.
    uint64_t serial() const { return serial_; }
    // The stored texels.
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    // The image's size, and where the stored texels lie in it (pixels, origin
    // top-left, y down).
    Size contentSize() const { return Size(float(imageWidth_), float(imageHeight_)); }
    Rect trimmedRect() const { return Rect(float(trimLeft_), float(trimTop_), float(width_), float(height_)); }
    const std::string& path() const { return path_; }
    // Whether every stored texel from (x0, y0) to (x1, y1), both included
    // (rows in upload order, clamped to the texture), has alpha 255.
    bool opaqueIn(int x0, int y0, int x1, int y1) const;
    // The same for alpha 0 (premultiplied: no colour either).
    bool clearIn(int x0, int y0, int x1, int y1) const;

    ~Texture2D() override;

private:
    Texture2D();
    // The pixels are premultiplied already.
    void upload(const uint8_t* pixels, int width, int height);
    unsigned name_ = 0;
    unsigned contextSerial_ = 0;  // the GL context the name belongs to
    int width_ = 0;
    int height_ = 0;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    int trimLeft_ = 0;
    int trimTop_ = 0;
    std::string path_;
    uint64_t serial_ = 0;
    // One a square of kBlock texels: whether all of them are opaque, or
    // all clear.
    static constexpr int kBlock = 8;
    std::vector<bool> opaqueBlocks_, clearBlocks_;
    bool allIn(const std::vector<bool>& blocks, int x0, int y0, int x1, int y1) const;
};

}  // namespace eng
