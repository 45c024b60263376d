// Reading sprite-frame atlases into the frame cache.
#include "engine/sprite_frame_cache.h"

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/property_list.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

namespace eng {

RefPtr<SpriteFrame> SpriteFrame::create(Texture2D* texture, Rect rect, Size originalSize, Vec2 offset) {
    RefPtr<SpriteFrame> frame(new SpriteFrame(), AdoptRef{});
    frame->texture_ = RefPtr<Texture2D>(texture);
    frame->rect_ = rect;
    frame->originalSize_ = originalSize;
    frame->offset_ = offset;
    return frame;
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Never destroyed: its frames hold GL textures, which must not be freed
    // after the platform has torn down the context at exit.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

namespace {

std::string sizeText(Size s) { return std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)); }

}  // namespace

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
    if (loadedFiles_.count(plistFile)) return;
    const PlistValue root = loadPlist(plistFile);
    const PlistDictReader atlas(plistFile, root);

    const PlistDictReader metadata = atlas.dict("metadata");
    if (metadata.integer("format") != 2)
        metadata.fail("format", "is " + std::to_string(metadata.integer("format")) + ", only format 2 is read");
    const Vec2 declared = metadata.point("size");
    const std::string& textureFile = metadata.string("textureFileName");
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(textureFile);
    const Size imageSize = texture->contentSize();
    if (Size(declared.x, declared.y) != imageSize)
        metadata.fail(
            "size", sizeText(Size(declared.x, declared.y)) + " but \"" + textureFile + "\" is " + sizeText(imageSize));

    // Parse every frame before adding any, so a bad file leaves the cache as it was.
    std::unordered_map<std::string, RefPtr<SpriteFrame>> parsed;
    const PlistDictReader frames = atlas.dict("frames");
    for (const auto& [name, value] : frames.entries()) {
        const PlistDictReader f(plistFile, value, "frames/" + name);
        const Rect rect = f.rect("frame");
        if (rect.size.width <= 0 || rect.size.height <= 0) f.fail("frame", "is empty");
        if (rect.minX() < 0 || rect.minY() < 0 || rect.maxX() > imageSize.width || rect.maxY() > imageSize.height)
            f.fail("frame", "reaches outside the " + sizeText(imageSize) + " atlas image");
        if (f.boolean("rotated")) f.fail("rotated", "rotated frames are not supported");
        const Vec2 source = f.point("sourceSize");
        // The frame's place among the stored texels: a trimmed atlas keeps
        // only the box of its visible texels. A frame reaching past the box
        // samples its transparent edge, as it sampled transparent texels before.
        const Rect kept = texture->trimmedRect();
        const Rect stored(rect.minX() - kept.minX(), rect.minY() - kept.minY(), rect.size.width, rect.size.height);
        parsed[name] = SpriteFrame::create(texture, stored, Size(source.x, source.y), f.point("offset"));
    }
    for (auto& [name, frame] : parsed) frames_[name] = std::move(frame);
    loadedFiles_.insert(plistFile);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    const auto it = frames_.find(name);
    if (it == frames_.end()) fatalAssetError(name, "no sprite frame of this name in the loaded atlases");
    return it->second.get();
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    loadedFiles_.clear();
}

}  // namespace eng
