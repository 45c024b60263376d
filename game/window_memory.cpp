// The window's place as five settings: "window.x", "window.y",
// "window.width", "window.height" (decimal) and "window.fullscreen"
// ("true" or "false").
#include "game/window_memory.h"

#include <charconv>
#include <filesystem>
#include <string>

#include "engine/file_utils.h"
#include "engine/key_value_store.h"
#include "engine/platform/surface_size.h"
#include "game/state/progress.h"

namespace trellimar {

namespace {

// Keeps the window's place as text settings and checks each one when reading it back. Reads and
// writes both go through this accessor, which prepares the progress store first, so that a
// database file created here also holds the level-1 unlock. Because a read opens the store, the
// desktop program asks progressStoreExists before it calls rememberedWindow.
eng::KeyValueStore& store() {
    prepareProgressStore();
    return *eng::KeyValueStore::getInstance();
}

std::optional<int> readInt(const char* key, int low, int high) {
    const std::optional<std::string> text = store().getSetting(key);
    if (!text) return std::nullopt;
    int value = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    // The whole text must be one number in range: "-40" can pass as a position, but "120px" stops
    // short of the end and an overflowing number sets ec.
    if (ec != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace

bool progressStoreExists() {
    // Takes the error code so that a missing or unreadable folder counts as no store instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(
        std::filesystem::path(eng::FileUtils::dataDirectory()) / eng::KeyValueStore::kFileName, ec);
}

std::optional<eng::WindowGeometry> rememberedWindow() {
    // Far enough for any desktop of several displays, near enough to be one.
    constexpr int kFar = 1 << 20;
    // Negative positions are allowed, as a display may lie left of or above the main one.
    const auto x = readInt("window.x", -kFar, kFar);
    const auto y = readInt("window.y", -kFar, kFar);
    const auto w = readInt("window.width", eng::kMinWindowSide, eng::kMaxWindowSide);
    const auto h = readInt("window.height", eng::kMinWindowSide, eng::kMaxWindowSide);
    const std::optional<std::string> fullscreen = store().getSetting("window.fullscreen");
    // All five settings or nothing: one bad value drops the whole place.
    if (!x || !y || !w || !h || !fullscreen || (*fullscreen != "true" && *fullscreen != "false")) return std::nullopt;
    return eng::WindowGeometry{{*x, *y}, *w, *h, *fullscreen == "true"};
}

void rememberWindow(const eng::WindowGeometry& g) {
    // A size below the minimum leaves the earlier place stored, since reading it back would be
    // refused.
    if (g.width < eng::kMinWindowSide || g.height < eng::kMinWindowSide) return;
    eng::KeyValueStore& s = store();
    // Written as one transaction, so a new position is never paired with an old size.
    s.writeTogether([&] {
        s.setSetting("window.x", std::to_string(g.position.x));
        s.setSetting("window.y", std::to_string(g.position.y));
        s.setSetting("window.width", std::to_string(g.width));
        s.setSetting("window.height", std::to_string(g.height));
        s.setSetting("window.fullscreen", g.fullscreen ? "true" : "false");
    });
}

}  // namespace trellimar
