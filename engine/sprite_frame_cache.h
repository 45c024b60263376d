// Sprite frames: named rectangles of an atlas texture, read from sprite-frame
// atlas files, and the process-wide cache that sprites look them up in.
//
// Atlas file (XML property list), e.g. "AllShapes.plist":
//   frames                 dict: frame name -> dict of
//     frame      string    "{{x,y},{w,h}}" rectangle in the atlas image,
//                          pixels, origin top-left; must lie inside the image
//     offset     string    "{x,y}" pixels; {0,0} for untrimmed frames
//     rotated    boolean   must be false (rotated packing is not supported)
//     sourceSize string    "{w,h}" the frame's original size in pixels
//   metadata               dict of
//     format          integer  2
//     textureFileName string   atlas image, relative to the asset root
//     size            string   "{W,H}", must match the image's pixel size
// Any other shape stops the program naming the file and the key.
#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "math.h"
#include "ref.h"

namespace eng {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // rect: texture pixels, origin at the stored texels' top-left corner;
    // originalSize and offset in pixels.
    static RefPtr<SpriteFrame> create(Texture2D* texture, Rect rect, Size originalSize, Vec2 offset);

    // The frame holds its own reference, so emptying the texture cache
    // leaves every loaded frame drawable.
    Texture2D* getTexture() const { return texture_.get(); }
    Rect getRect() const { return rect_; }
    Size getOriginalSize() const { return originalSize_; }
    Vec2 getOffset() const { return offset_; }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    Size originalSize_;
    Vec2 offset_;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads every frame of an atlas file (asset name) and its texture through
    // the director's texture cache. Loading the same file again does nothing.
    // A frame name already known from another atlas is replaced.
    void addSpriteFramesWithFile(const std::string& plistFile);

    // Stops the program (fatalAssetError naming the frame) when no loaded
    // atlas has the name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }

    // Forgets every frame and atlas; sprites made from them keep working.
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> loadedFiles_;
};

}  // namespace eng
