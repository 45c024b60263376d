// The host bridge: each operation records its call, looks up the host's
// static method, converts the arguments, calls it and clears whatever the
// host threw, so the next JNI call is always safe.
#include "services/native_interface.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/director.h"
#include "engine/jni_helper.h"
#include "engine/log.h"

namespace {

constexpr const char* kVoid = "()V";
constexpr const char* kText = "(Ljava/lang/String;)V";
constexpr const char* kTextAndLong = "(Ljava/lang/String;J)V";
constexpr const char* kLong = "(J)V";
constexpr const char* kFloatResult = "()F";

std::vector<HostCall> g_calls;
std::string g_hostClassOverride;

const char* hostClass() { return g_hostClassOverride.empty() ? TRELLIMAR_HOST_CLASS : g_hostClassOverride.c_str(); }

HostArg textArg(std::string_view text) { return HostArg{true, eng::JniHelper::sanitizeUtf8(text), 0}; }
HostArg numberArg(int64_t n) { return HostArg{false, {}, n}; }

// A null pointer is passed as the empty text: host methods take no null.
std::string_view textOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Truncation toward zero, made total on purpose: a plain cast is undefined
// for NaN and for values beyond the 64-bit range, so NaN passes 0 and
// anything beyond the range passes the nearest end of it.
jlong truncateToLong(float v) {
    constexpr float kTwoTo63 = 9223372036854775808.0f;  // exactly representable
    if (std::isnan(v)) return 0;
    if (v >= kTwoTo63) return std::numeric_limits<jlong>::max();
    if (v < -kTwoTo63) return std::numeric_limits<jlong>::min();
    return static_cast<jlong>(v);
}

void record(const char* method, const char* signature, std::vector<HostArg> args) {
    std::string line = std::string("host call ") + method + signature;
    for (const HostArg& a : args) line += " " + (a.isText ? "\"" + a.text + "\"" : std::to_string(a.number));
    eng::logDebug(line);
    g_calls.push_back(HostCall{eng::Director::getInstance()->totalTime(), method, signature, std::move(args)});
}

bool findHostMethod(eng::JniMethodInfo& info, const char* method, const char* signature) {
    return eng::JniHelper::getStaticMethodInfo(info, hostClass(), method, signature);
}

// Right after the host call, before any other JNI call, comes the exception
// check: nothing may run with the host's exception still pending. Then the
// local references go, the string before the class. True when the host threw.
bool finishCall(const eng::JniMethodInfo& info, const char* method, jstring text = nullptr) {
    const bool threw = eng::JniHelper::clearException(info.env, (std::string("host method ") + method).c_str());
    if (text) info.env->DeleteLocalRef(text);
    info.env->DeleteLocalRef(info.classID);
    return threw;
}

void callVoid(const char* method) {
    record(method, kVoid, {});
    eng::JniMethodInfo info;
    if (!findHostMethod(info, method, kVoid)) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    finishCall(info, method);
}

// For the host methods that take a text, and for one of them a long after it.
void callWithText(const char* method, const char* signature, std::string_view text,
                  std::optional<jlong> number = std::nullopt) {
    std::vector<HostArg> args{textArg(text)};
    if (number) args.push_back(numberArg(*number));
    record(method, signature, std::move(args));
    eng::JniMethodInfo info;
    if (!findHostMethod(info, method, signature)) return;
    jstring s = eng::JniHelper::newString(info.env, text);
    if (s) {
        if (number)
            info.env->CallStaticVoidMethod(info.classID, info.methodID, s, *number);
        else
            info.env->CallStaticVoidMethod(info.classID, info.methodID, s);
    }
    finishCall(info, method, s);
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
    callWithText("submitScore", kTextAndLong, textOf(text), jlong{score});
}

void NativeInterface::OpenShareActivityWithScore(float score) {
    const char* method = "OpenShareActivityWithScore";
    const jlong value = truncateToLong(score);
    record(method, kLong, {numberArg(value)});
    eng::JniMethodInfo info;
    if (!findHostMethod(info, method, kLong)) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID, value);
    finishCall(info, method);
}

eng::Size NativeInterface::GetAdBannerSize() {
    const char* method = "GetAdBannerHeight";
    record(method, kFloatResult, {});
    eng::JniMethodInfo info;
    if (!findHostMethod(info, method, kFloatResult)) return eng::Size(0, 0);
    const jfloat height = info.env->CallStaticFloatMethod(info.classID, info.methodID);
    const bool threw = finishCall(info, method);
    return eng::Size(0, threw ? 0.0f : height);
}

void NativeInterface::loginToGameCenter() {}

bool NativeInterface::isInterstitialPresented() { return false; }

const std::vector<HostCall>& NativeInterface::calls() { return g_calls; }

void NativeInterface::clearCalls() { g_calls.clear(); }

void NativeInterface::setHostClassForTesting(const char* classPath) {
    g_hostClassOverride = classPath ? classPath : "";
}
