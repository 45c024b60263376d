// The screens' button places and the ways through the game for the screen
// tests.
#include "tests/screens/screen_driver.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "engine/key_value_store.h"

namespace trellimar::test {

eng::Vec2 ScreenPoints::levelButton(int level) const {
    const int index = (level - 1) % 20;
    const float rowY[] = {594, 433, 272, 111};
    return {(185 + 161 * float(index % 5)) * bgFactorX, rowY[index / 5] * bgFactorY};
}

std::string touchLine(const char* verb, eng::Vec2 p) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %.2f %.2f", verb, p.x, p.y);
    return line;
}

std::vector<std::string> hostMethods(const nlohmann::json& dump, size_t from) {
    std::vector<std::string> methods;
    const auto& calls = dump.at("host");
    for (size_t i = from; i < calls.size(); ++i) methods.push_back(calls[i].at("method"));
    return methods;
}

std::vector<std::string> openedUrls(const nlohmann::json& dump) {
    std::vector<std::string> urls;
    for (const auto& u : dump.at("urls")) urls.push_back(u.at("url"));
    return urls;
}

std::vector<nlohmann::json> spritesOf(const nlohmann::json& dump, const std::string& image) {
    return nodesWhere(dump, "frame", image);
}

const nlohmann::json& spriteOf(const nlohmann::json& dump, const std::string& image) {
    const nlohmann::json* node = findNode(dump, "frame", image);
    if (!node) throw std::runtime_error("no sprite shows " + image);
    return *node;
}

eng::Vec2 positionOf(const nlohmann::json& node) { return {node.at("x").get<float>(), node.at("y").get<float>()}; }

std::vector<nlohmann::json> childrenOf(const nlohmann::json& dump, int id) {
    std::vector<nlohmann::json> children;
    for (const auto& n : dump.at("nodes"))
        if (n.at("parent") == id) children.push_back(n);
    return children;
}

namespace {

// Marks every open descriptor above the standard three close-on-exec.
void keepDescriptorsFromChildren() {
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return;
    const int own = dirfd(fds);
    while (const dirent* e = readdir(fds)) {
        const int fd = std::atoi(e->d_name);
        if (fd > 2 && fd != own) fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
    }
    closedir(fds);
}

// Games started side by side must not inherit each other's pipes: a game
// holding another's input open would keep it from ever seeing the end of
// its script. Starting one game at a time and closing every pipe to later
// children keeps each game's input its own.
std::unique_ptr<GameSession> startGame(const std::string& workDir, int width, int height,
                                       const std::vector<std::string>& extraArgs, const std::string& dataDir) {
    static std::mutex starting;
    std::lock_guard<std::mutex> lock(starting);
    auto session = std::make_unique<GameSession>(workDir, width, height, extraArgs, dataDir);
    keepDescriptorsFromChildren();
    return session;
}

}  // namespace

ScreenGame::ScreenGame(int width, int height, const std::vector<std::string>& extraArgs, const std::string& dataDir)
    : session_(startGame(dir_.path(), width, height, extraArgs, dataDir)),
      area_(layoutAreaOf(width, height)),
      points_(area_.size.width, area_.size.height),
      geometry_(area_.size.width, area_.size.height) {
    geometry_.windowOrigin = area_.origin;
}

void seedProgress(const std::string& dataDir, const std::vector<ProgressEntry>& entries,
                  const std::string& foreignRows) {
    const std::string file = dataDir + "/" + eng::KeyValueStore::kFileName;
    eng::KeyValueStore store;
    store.open(file);
    for (const ProgressEntry& e : entries) {
        if (e.key.rfind("LevelNo", 0) == 0)
            store.setIntegerForKey(e.key, e.value);
        else
            store.setBoolForKey(e.key, e.value != 0);
    }
    store.close();
    if (foreignRows.empty()) return;
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, foreignRows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

void ScreenGame::tap(eng::Vec2 p) { session_->send(touchLine("tap", p + area_.origin)); }

eng::Rect layoutAreaOf(int width, int height) {
    return eng::layoutAreaFor({float(width), float(height)},
                              {ScreenMetrics::kNarrowestAspect, ScreenMetrics::kWidestAspect});
}

void ScreenGame::toMenu() {
    // 2.0 s of splash, then the menu; more games, the last button, has
    // risen 2.5 s after the menu was built.
    wait(2.0 + 2.6);
}

void ScreenGame::toLevelSelect() {
    tap(points_.menuPlay());
    // 1.0 s to the redirect, the 0.5 s fade, then the arrows' 2.5 s lock.
    wait(1.0 + 0.5 + 2.6);
}

void ScreenGame::openLevel(int level) {
    tap(points_.levelButton(level));
    // 1.0 s to the redirect, the fade, then the pieces settle in the tray.
    wait(1.0 + 0.5 + 2.5);
}

void ScreenGame::placeAllButLast(int level) {
    const std::vector<Placement>& solution = solutionOf(level);
    for (size_t i = 0; i + 1 < solution.size(); ++i) {
        session_->send(geometry_.dragFromTray(dump(), solution[i]));
        wait(1.2);
    }
}

void ScreenGame::fitAll(int level, int moves) {
    const std::vector<Placement>& solution = solutionOf(level);
    placeAllButLast(level);
    const nlohmann::json placed = dump();
    const auto& board = pieceEntry(placed, solution.front().piece).at("board");
    const eng::Vec2 onPiece = geometry_.pointOnPiece(
        solution.front().piece, {board.at("x").get<float>(), board.at("y").get<float>()}, board.at("scaleX"));
    for (int extra = int(solution.size()); extra < moves; ++extra) {
        tap(onPiece);
        wait(1.0);
    }
    session_->send(geometry_.dragFromTray(dump(), solution.back()));
}

nlohmann::json ScreenGame::solve(int level, int moves) {
    fitAll(level, moves);
    // The judgement, the victory overlay 1.5 s after the solve, and its
    // stars' 1.5 s flight.
    wait(1.2 + 1.5 + 1.6);
    return dump();
}

}  // namespace trellimar::test
