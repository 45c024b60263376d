/*
 * Streams the whole state into one JsonWriter in a fixed order, reading it from the director, the
 * audio engine and the surface passed in. The scene and node parts come from writeSceneFields and
 * writeNodeTree, which add their keys to the same object while it is still open. So each nested
 * object or array has to be closed before the next key is written, and the text is taken only once
 * the outermost object is closed.
 */
#include "engine/platform/dump_json.h"

#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/json_writer.h"
#include "engine/platform/dump_tree.h"
#include "engine/render_view.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

namespace eng {

std::string dumpJson(const DumpSurface& surface, const std::function<void(JsonWriter&)>& gameFields) {
    Director* director = Director::getInstance();
    JsonWriter w;
    w.beginObject();
    w.field("time", surface.seconds);
    w.field("frame", director->frameCount());
    w.key("window");
    w.beginObject();
    w.field("width", surface.width);
    w.field("height", surface.height);
    w.field("fullscreen", RenderView::isFullscreen());
    w.endObject();
    const Rect viewport = director->getViewport();
    w.key("viewport");
    w.beginObject();
    // The casts drop any fraction towards zero, so 10.7 is written as 10 and -0.5 as 0.
    w.field("x", int(viewport.origin.x));
    w.field("y", int(viewport.origin.y));
    w.field("w", int(viewport.size.width));
    w.field("h", int(viewport.size.height));
    w.endObject();
    writeSceneFields(w);
    w.key("sounds");
    w.beginArray();
    for (const AudioRecord& r : AudioEngine::getInstance()->records()) {
        w.beginObject();
        w.field("t", r.t);
        w.field("file", r.file);
        w.field("loop", r.loop);
        w.endObject();
    }
    w.endArray();
    w.key("urls");
    w.beginArray();
    for (const auto& u : director->openedURLs()) {
        w.beginObject();
        w.field("t", u.t);
        w.field("url", u.url);
        w.endObject();
    }
    w.endArray();
    // Textures the cache holds and textures alive at all, so that a test can
    // see a purge let go of what the last scene used.
    w.key("textures");
    w.beginObject();
    w.field("cached", static_cast<long>(director->getTextureCache()->textureCount()));
    w.field("alive", Texture2D::liveCount());
    w.endObject();
    // Calling an empty std::function would throw, hence the test. The callback runs with the outer
    // object open, so it must write keyed values and close whatever it opens.
    if (gameFields) gameFields(w);
    writeNodeTree(w);
    w.endObject();
    return w.str();
}

}  // namespace eng
