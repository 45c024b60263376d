// Texture cache by image file name.
#include "engine/texture_cache.h"

#include "engine/file_utils.h"
#include "engine/texture.h"

namespace eng {

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;

Texture2D* TextureCache::addImage(const std::string& fileName) {
    auto found = textures_.find(fileName);
    if (found != textures_.end()) return found->second;
    RefPtr<Texture2D> texture = Texture2D::createFromFile(FileUtils::assetPath(fileName));
    Texture2D* raw = texture;
    textures_.emplace(fileName, std::move(texture));
    return raw;
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

size_t TextureCache::textureCount() const { return textures_.size(); }

}  // namespace eng
