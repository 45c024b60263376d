// The host bridge: each operation records its call and hands it to the host
// transport, which reaches the host when there is one.
#include "services/native_interface.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/utf8_text.h"
#include "services/host_transport.h"

namespace {

constexpr const char* kVoid = "()V";
constexpr const char* kText = "(Ljava/lang/String;)V";
constexpr const char* kTextAndLong = "(Ljava/lang/String;J)V";
constexpr const char* kLong = "(J)V";
constexpr const char* kFloatResult = "()F";

std::vector<HostCall> g_calls;
std::string g_hostClassOverride;

const char* hostClass() { return g_hostClassOverride.empty() ? TRELLIMAR_HOST_CLASS : g_hostClassOverride.c_str(); }

HostArg textArg(std::string_view text) { return HostArg{true, eng::sanitizeUtf8(text), 0}; }
HostArg numberArg(int64_t n) { return HostArg{false, {}, n}; }

// A null pointer is passed as the empty text: host methods take no null.
std::string_view textOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Truncation toward zero, made total on purpose: a plain cast is undefined
// for NaN and for values beyond the 64-bit range, so NaN passes 0 and
// anything beyond the range passes the nearest end of it.
int64_t truncateToLong(float v) {
    constexpr float kTwoTo63 = 9223372036854775808.0f;  // exactly representable
    if (std::isnan(v)) return 0;
    if (v >= kTwoTo63) return std::numeric_limits<int64_t>::max();
    if (v < -kTwoTo63) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

void record(const char* method, const char* signature, std::vector<HostArg> args) {
    std::string line = std::string("host call ") + method + signature;
    for (const HostArg& a : args) {
        line += ' ';
        line += a.isText ? "\"" + a.text + "\"" : std::to_string(a.number);
    }
    eng::logDebug(line);
    g_calls.push_back(HostCall{eng::Director::getInstance()->totalTime(), method, signature, std::move(args)});
}

void callVoid(const char* method) {
    record(method, kVoid, {});
    host_transport::callVoid(hostClass(), method, kVoid);
}

// For the host methods that take a text, and for one of them a long after it.
void callWithText(const char* method, const char* signature, std::string_view text,
                  std::optional<int64_t> number = std::nullopt) {
    std::vector<HostArg> args{textArg(text)};
    if (number) args.push_back(numberArg(*number));
    record(method, signature, std::move(args));
    host_transport::callWithText(hostClass(), method, signature, text, number);
}

}  // namespace

void NativeInterface::AddAdBanner(bool top) { callVoid(top ? "moveBannerAdAtTop" : "moveBannerAdAtBottom"); }

void NativeInterface::RemoveAdBannerIfExist() { callVoid("hideBannerAd"); }

void NativeInterface::AddAdMobInterstitial() { callVoid("loadAdmobFullScreen"); }

void NativeInterface::AddAdMobRewarded() { callVoid("loadAdmobRewarded"); }

void NativeInterface::ShowHouseAds() { callVoid("LoadHouseAd"); }

void NativeInterface::OpenURL(const char* url) { callWithText("OpenURL", kText, textOf(url)); }

void NativeInterface::OpenLeaderboard(const char* text) { callWithText("showLeaderboard", kText, textOf(text)); }

void NativeInterface::SubmitHighScore(int score, const char* text) {
    callWithText("submitScore", kTextAndLong, textOf(text), int64_t{score});
}

void NativeInterface::OpenShareActivityWithScore(float score) {
    const char* method = "OpenShareActivityWithScore";
    const int64_t value = truncateToLong(score);
    record(method, kLong, {numberArg(value)});
    host_transport::callWithLong(hostClass(), method, kLong, value);
}

eng::Size NativeInterface::GetAdBannerSize() {
    const char* method = "GetAdBannerHeight";
    record(method, kFloatResult, {});
    return eng::Size(0, host_transport::callFloat(hostClass(), method, kFloatResult).value_or(0.0f));
}

void NativeInterface::loginToGameCenter() {}

bool NativeInterface::isInterstitialPresented() { return false; }

const std::vector<HostCall>& NativeInterface::calls() { return g_calls; }

void NativeInterface::clearCalls() { g_calls.clear(); }

void NativeInterface::setHostClassForTesting(const char* classPath) {
    g_hostClassOverride = classPath ? classPath : "";
}
