// The texture cache: one texture per image file name, loaded on first use.
// The cache holds a reference to each texture; sprites hold their own, so a
// purge only frees the textures nobody else uses. An image whose texture is
// still alive after a purge (the leaving scene shows it through its fade) is
// not decoded again: the next scene shares that texture, so a retry or the
// next level costs neither the decoding nor a second copy of its images.
#pragma once

#include <future>
#include <map>
#include <string>
#include <vector>

#include "ref.h"
#include "texture.h"

namespace eng {

class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of an image under the asset root, by the file name the game
    // uses; the same pointer for the same name until the cache lets go of it.
    // A missing or broken image stops the program naming the file.
    Texture2D* addImage(const std::string& fileName);
    // Loads the images not cached yet, decoding them on several threads and
    // uploading them here, so that the addImage calls that follow find them.
    // Call it on the GL thread before building a screen with many images.
    void preload(const std::vector<std::string>& fileNames);
    // Starts decoding the images on a thread of their own and returns at
    // once; needs no GL context, so start-up calls it before the surface
    // exists. The next call that loads, purges or destroys takes them in.
    void prepareAhead(const std::vector<std::string>& fileNames);

    // Lets go of every texture; those still held elsewhere stay alive.
    void removeAllTextures();
    // Frees the textures only the cache holds.
    void removeUnusedTextures();

    // Textures the cache holds now, and their file names.
    size_t textureCount() const;
    std::vector<std::string> fileNames() const;

private:
    // Uploads what prepareAhead decoded, once it is done.
    void takeAhead();
    struct Ahead {
        std::string fileName;
        Texture2D::Prepared image;
    };
    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::future<std::vector<Ahead>> ahead_;
};

}  // namespace eng
