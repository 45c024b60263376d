// The game's only channel to the Android host activity: advertising,
// leaderboards, sharing and links. Each operation looks up one static method
// of the host class (TRELLIMAR_HOST_CLASS, slash form) by name and JNI
// signature and calls it synchronously. Without a Java VM, or when the host
// class lacks the method, the operation does nothing.
//
// Every attempted host call is recorded (for the log and the headless dump),
// whether or not a VM answers it. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

// One argument of a host call as the host receives it: a text (valid UTF-8)
// or a 64-bit integer.
struct HostArg {
    bool isText = false;
    std::string text;
    int64_t number = 0;
    bool operator==(const HostArg&) const = default;
};

struct HostCall {
    double t = 0;           // Director total time at the call, seconds
    std::string method;     // host method name, e.g. "submitScore"
    std::string signature;  // JNI signature, e.g. "(Ljava/lang/String;J)V"
    std::vector<HostArg> args;
};

class NativeInterface {
public:
    NativeInterface() = delete;

    // Banner at the top edge ("moveBannerAdAtTop") or the bottom edge
    // ("moveBannerAdAtBottom").
    static void AddAdBanner(bool top);
    static void RemoveAdBannerIfExist();
    static void AddAdMobInterstitial();
    static void AddAdMobRewarded();
    // The publisher's own advertisement.
    static void ShowHouseAds();
    static void OpenURL(const char* url);
    static void OpenLeaderboard(const char* text);
    static void SubmitHighScore(int score, const char* text);
    // The score goes to the host truncated toward zero to a 64-bit integer.
    static void OpenShareActivityWithScore(float score);
    // Width 0, height the host's banner height (window pixels); 0 when the
    // host cannot answer.
    static eng::Size GetAdBannerSize();
    // No host call: there is no game centre on this host.
    static void loginToGameCenter();
    // No host call; always false (the host does not report it).
    static bool isInterstitialPresented();

    // Every host call attempted so far, oldest first.
    static const std::vector<HostCall>& calls();
    static void clearCalls();

    // Points the operations at another host class (tests); nullptr restores
    // the built-in TRELLIMAR_HOST_CLASS.
    static void setHostClassForTesting(const char* classPath);
};
