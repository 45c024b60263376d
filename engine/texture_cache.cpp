// Texture cache by image file name.
#include "engine/texture_cache.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "engine/file_utils.h"
#include "engine/freed_memory.h"
#include "engine/texture.h"

namespace eng {

namespace {

// The browser's page runs the program on its one thread, where starting
// another aborts: there each image is decoded just before it goes up.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kDecodeOnThreads = false;
#else
constexpr bool kDecodeOnThreads = true;
#endif

}  // namespace

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() {
    if (ahead_.valid()) ahead_.wait();
}

void TextureCache::prepareAhead(const std::vector<std::string>& fileNames) {
    takeAhead();
    // The paths are made here: the thread reads nothing shared.
    std::vector<Ahead> wanted;
    for (const std::string& name : fileNames) {
        wanted.emplace_back();
        wanted.back().fileName = name;
        wanted.back().image.path = FileUtils::assetPath(name);
    }
    ahead_ = std::async(std::launch::async, [wanted = std::move(wanted)]() mutable {
        for (Ahead& a : wanted) a.image = Texture2D::prepareFile(a.image.path);
        return std::move(wanted);
    });
}

void TextureCache::takeAhead() {
    if (!ahead_.valid()) return;
    for (Ahead& a : ahead_.get())
        if (!textures_.count(a.fileName))
            textures_.emplace(a.fileName, Texture2D::createFromPrepared(std::move(a.image)));
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    takeAhead();
    auto found = textures_.find(fileName);
    if (found != textures_.end()) return found->second;
    const std::string path = FileUtils::assetPath(fileName);
    RefPtr<Texture2D> texture = Texture2D::findLive(path);
    if (!texture) texture = Texture2D::createFromFile(path);
    Texture2D* raw = texture;
    textures_.emplace(fileName, std::move(texture));
    return raw;
}

void TextureCache::preload(const std::vector<std::string>& fileNames) {
    takeAhead();
    std::vector<std::string> wanted;
    std::set<std::string> seen;
    for (const std::string& name : fileNames) {
        if (textures_.count(name) || !seen.insert(name).second) continue;
        if (RefPtr<Texture2D> live = Texture2D::findLive(FileUtils::assetPath(name)))
            textures_.emplace(name, std::move(live));
        else
            wanted.push_back(name);
    }
    std::vector<std::string> paths;
    for (const std::string& name : wanted) paths.push_back(FileUtils::assetPath(name));
    std::vector<Texture2D::Prepared> prepared(wanted.size());
    std::vector<bool> ready(wanted.size(), false);
    std::mutex guard;
    std::condition_variable decoded;
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < paths.size(); i = next++) {
            Texture2D::Prepared image = Texture2D::prepareFile(paths[i]);
            {
                const std::lock_guard lock(guard);
                prepared[i] = std::move(image);
                ready[i] = true;
            }
            decoded.notify_one();
        }
    };
    const size_t workers =
        kDecodeOnThreads ? std::min<size_t>(wanted.size(), std::max(1u, std::thread::hardware_concurrency())) : 0;
    std::vector<std::thread> threads;
    for (size_t t = 0; t < workers; ++t) threads.emplace_back(work);
    // GL calls stay on this thread, in the list's order. Each image goes up
    // and is freed as soon as it is decoded, while the others still decode:
    // the decoded images never all wait in memory at once.
    for (size_t i = 0; i < wanted.size(); ++i) {
        Texture2D::Prepared image;
        if (workers == 0) {
            image = Texture2D::prepareFile(paths[i]);
        } else {
            std::unique_lock lock(guard);
            decoded.wait(lock, [&] { return bool(ready[i]); });
            image = std::move(prepared[i]);
        }
        textures_.emplace(wanted[i], Texture2D::createFromPrepared(std::move(image)));
    }
    for (std::thread& t : threads) t.join();
    // The decoded images were large and are freed now.
    returnFreedMemory();
}

void TextureCache::removeAllTextures() {
    takeAhead();
    textures_.clear();
    returnFreedMemory();
}

void TextureCache::removeUnusedTextures() {
    takeAhead();
    std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
    returnFreedMemory();
}

size_t TextureCache::textureCount() const { return textures_.size(); }

std::vector<std::string> TextureCache::fileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : textures_) names.push_back(entry.first);
    return names;
}

}  // namespace eng
