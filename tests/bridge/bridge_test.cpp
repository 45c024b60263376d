// The host bridge against a real Java VM running our host class: names,
// signatures and argument conversion as the host receives them, hosts that
// lack methods or throw, and the desktop case without any VM.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/director.h"
#include "engine/jni_helper.h"
#include "services/native_interface.h"
#include "tests/bridge/test_jvm.h"

// Readable failure messages for recorded arguments.
void PrintTo(const HostArg& a, std::ostream* os) {
    // gtest finds this overload by argument-dependent lookup, so it has to sit in HostArg's own
    // namespace and not in the anonymous one below. The quotes tell the text "12" from the number
    // 12 in a failure message.
    if (a.isText)
        *os << '"' << a.text << '"';
    else
        *os << a.number;
}

namespace {

using bridge_test::callStatic;
using bridge_test::jvmEnv;
using bridge_test::takeJavaCalls;
using JavaCalls = std::vector<std::vector<std::u16string>>;

// Slashes instead of dots, the form JNI's FindClass takes; a dotted name would not be found.
constexpr const char* kRecorder = "com/trellimar/test/RecordingHostServices";
// A host with hideBannerAd as the bridge expects it; the calls the other rows need are not found
// on it.
constexpr const char* kIncomplete = "com/trellimar/test/IncompleteHost";

// The member for the other kind is left at zero or empty, so expected values built here differ
// from recorded ones only in what matters.
HostArg text(const char* t) { return HostArg{true, t, 0}; }
HostArg number(int64_t n) { return HostArg{false, {}, n}; }

// Arms the recording host so that its next call throws with this message. It lasts for one call
// only, so a loop has to arm it again for each row.
void failNextHostCall(JNIEnv* env, const char* message) {
    jstring s = env->NewStringUTF(message);
    callStatic(kRecorder, "failNextCall", "(Ljava/lang/String;)V", s);
    // The main thread never returns to Java between tests, so a local reference stays until it is
    // deleted by hand.
    env->DeleteLocalRef(s);
}

// One operation with what the bridge must record and what the recording
// host must receive.
struct Row {
    // Shown through SCOPED_TRACE, as the loops over the table would otherwise not say which row
    // failed.
    const char* name;
    std::function<void()> call;
    // The name the bridge looks up, whose case can differ from the name the host writes down:
    // LoadHouseAd here arrives as loadHouseAd in `received`.
    const char* method;
    const char* signature;
    // Arguments after conversion, in the order of the Java signature. SubmitHighScore takes the
    // score first, but the text comes first here.
    std::vector<HostArg> recorded;
    // The method name followed by each argument as text, so the number 1234 is expected as
    // u"1234".
    std::vector<std::u16string> received;
};

// The table is built on the first call and shared by all tests, with and without a VM. A new row
// therefore has to hold in each of them, and the tests with hosts that lack methods count on just
// one row reaching hideBannerAd.
const std::vector<Row>& rows() {
    // The share rows pin down the conversion from float to a Java long: the fraction is cut toward
    // zero (12.9 gives 12, -3.7 gives -3, -0.5 gives 0), NaN gives 0, and values out of range stop
    // at the nearest limit, so 1e30 gives kMax and minus infinity gives kMin. A plain C++ cast is
    // undefined for NaN and for values out of range.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // Captured by value in its row, because the static table outlives this local.
    const float inf = std::numeric_limits<float>::infinity();
    // clang-format off
    static const std::vector<Row> table = {
        {"banner top", [] { NativeInterface::AddAdBanner(true); }, "moveBannerAdAtTop", "()V", {},
         {u"moveBannerAdAtTop"}},
        {"banner bottom", [] { NativeInterface::AddAdBanner(false); }, "moveBannerAdAtBottom", "()V", {},
         {u"moveBannerAdAtBottom"}},
        {"banner removed", [] { NativeInterface::RemoveAdBannerIfExist(); }, "hideBannerAd", "()V", {},
         {u"hideBannerAd"}},
        {"interstitial", [] { NativeInterface::AddAdMobInterstitial(); }, "loadAdmobFullScreen", "()V", {},
         {u"loadAdmobFullScreen"}},
        {"rewarded", [] { NativeInterface::AddAdMobRewarded(); }, "loadAdmobRewarded", "()V", {},
         {u"loadAdmobRewarded"}},
        {"house ad", [] { NativeInterface::ShowHouseAds(); }, "LoadHouseAd", "()V", {}, {u"loadHouseAd"}},
        {"url", [] { NativeInterface::OpenURL("market://details?id=com.trellimar.game"); }, "OpenURL",
         "(Ljava/lang/String;)V", {text("market://details?id=com.trellimar.game")},
         {u"openUrl", u"market://details?id=com.trellimar.game"}},
        {"null url as empty text", [] { NativeInterface::OpenURL(nullptr); }, "OpenURL", "(Ljava/lang/String;)V",
         {text("")}, {u"openUrl", u""}},
        {"leaderboard", [] { NativeInterface::OpenLeaderboard("best_moves"); }, "showLeaderboard",
         "(Ljava/lang/String;)V", {text("best_moves")}, {u"showLeaderboard", u"best_moves"}},
        {"score", [] { NativeInterface::SubmitHighScore(1234, "best_moves"); }, "submitScore",
         "(Ljava/lang/String;J)V", {text("best_moves"), number(1234)}, {u"submitScore", u"best_moves", u"1234"}},
        {"negative score sign-extended", [] { NativeInterface::SubmitHighScore(-5, "best_moves"); }, "submitScore",
         "(Ljava/lang/String;J)V", {text("best_moves"), number(-5)}, {u"submitScore", u"best_moves", u"-5"}},
        {"lowest int score", [] { NativeInterface::SubmitHighScore(std::numeric_limits<int>::min(), "b"); },
         "submitScore", "(Ljava/lang/String;J)V", {text("b"), number(-2147483648LL)},
         {u"submitScore", u"b", u"-2147483648"}},
        {"share 12.9", [] { NativeInterface::OpenShareActivityWithScore(12.9f); }, "OpenShareActivityWithScore",
         "(J)V", {number(12)}, {u"openShareActivityWithScore", u"12"}},
        {"share -3.7", [] { NativeInterface::OpenShareActivityWithScore(-3.7f); }, "OpenShareActivityWithScore",
         "(J)V", {number(-3)}, {u"openShareActivityWithScore", u"-3"}},
        {"share -0.5", [] { NativeInterface::OpenShareActivityWithScore(-0.5f); }, "OpenShareActivityWithScore",
         "(J)V", {number(0)}, {u"openShareActivityWithScore", u"0"}},
        {"share NaN", [] { NativeInterface::OpenShareActivityWithScore(std::nanf("")); },
         "OpenShareActivityWithScore", "(J)V", {number(0)}, {u"openShareActivityWithScore", u"0"}},
        {"share 1e30", [] { NativeInterface::OpenShareActivityWithScore(1e30f); }, "OpenShareActivityWithScore",
         "(J)V", {number(kMax)}, {u"openShareActivityWithScore", u"9223372036854775807"}},
        {"share -inf", [inf] { NativeInterface::OpenShareActivityWithScore(-inf); }, "OpenShareActivityWithScore",
         "(J)V", {number(kMin)}, {u"openShareActivityWithScore", u"-9223372036854775808"}},
        {"share -2^63", [] { NativeInterface::OpenShareActivityWithScore(-9223372036854775808.0f); },
         "OpenShareActivityWithScore", "(J)V", {number(kMin)},
         {u"openShareActivityWithScore", u"-9223372036854775808"}},
        {"banner size", [] { NativeInterface::GetAdBannerSize(); }, "GetAdBannerHeight", "()F", {},
         {u"getAdBannerHeight"}},
    };
    // clang-format on
    return table;
}

// Takes the bridge's record and empties it, so the next row starts from zero and can expect
// exactly one call. The copy has to come before the clear, since calls() hands out the live list.
std::vector<HostCall> recordedCalls() {
    std::vector<HostCall> calls = NativeInterface::calls();
    NativeInterface::clearCalls();
    return calls;
}

// A fresh recording host behind the bridge's own host class for each test;
// a test fails on any warning the VM prints while it runs.
class HostBridge : public ::testing::Test {
protected:
    void SetUp() override {
        env_ = jvmEnv();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use env_
        // without checking it.
        ASSERT_NE(env_, nullptr);
        callStatic(kRecorder, "install", "()V");
        // A null name selects the bridge's own host class again, in case an earlier test chose
        // another one.
        NativeInterface::setHostClassForTesting(nullptr);
        NativeInterface::clearCalls();
        // Drops what the VM printed while starting or during earlier tests, so that TearDown
        // judges this test alone.
        bridge_test::takeJvmOutput();
    }

    void TearDown() override {
        // Comes before the early return, so the override is undone even when there is no VM.
        NativeInterface::setHostClassForTesting(nullptr);
        if (!env_) return;
        EXPECT_FALSE(env_->ExceptionCheck()) << "a Java exception was left pending";
        // Without this a leftover exception would also spoil the JNI calls of the tests that
        // follow. It is reported first, so clearing it hides nothing.
        env_->ExceptionClear();
        const std::string output = bridge_test::takeJvmOutput();
        EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
        EXPECT_EQ(output.find("FATAL"), std::string::npos) << output;
    }

    JNIEnv* env_ = nullptr;
};

// Checks both ends of each call: what the bridge wrote down and what reached Java. For the row
// "score", the bridge must record submitScore with "best_moves" and 1234, and the host must report
// the three texts submitScore, best_moves and 1234. Both records are emptied on reading, so rows
// don't mix.
TEST_F(HostBridge, EachOperationCallsItsHostMethodWithConvertedArguments) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        row.call();
        const std::vector<HostCall> calls = recordedCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, row.method);
        EXPECT_EQ(calls[0].signature, row.signature);
        EXPECT_EQ(calls[0].args, row.recorded);
        EXPECT_EQ(takeJavaCalls(kRecorder), JavaCalls{row.received});
        EXPECT_FALSE(env_->ExceptionCheck());
    }
}

TEST_F(HostBridge, BannerSizeIsTheHostsHeightWithZeroWidth) {
    // The height is passed as a double because C varargs promote a float, and JNI reads an F
    // argument from the list in that form. 96.5 has an exact float value, so the comparison below
    // can be exact.
    callStatic(kRecorder, "setBannerHeight", "(F)V", 96.5);
    EXPECT_EQ(NativeInterface::GetAdBannerSize(), eng::Size(0, 96.5f));
}

TEST_F(HostBridge, TextArrivesAsTheHostSeesIt) {
    struct Case {
        const char* name;
        const char* sent;
        // Compared as UTF-16 units, so the emoji U+1F9E9 counts as the pair D83E DDE9.
        std::u16string received;
        // The bridge's own record holds the repaired text, again as UTF-8, and not the bytes that
        // were sent.
        const char* recorded;
    };
    // A sequence cut short gives one U+FFFD for all its bytes, so E2 98 before "c" becomes one
    // mark. ED can't be followed by A0 in valid UTF-8, so ED A0 80 gives one mark per byte, three
    // in all. The literals are split because a hex escape would otherwise swallow a following b or
    // c as another digit.
    const Case cases[] = {
        // The emoji needs a surrogate pair: modified UTF-8 would mangle it.
        {"non-ASCII", "\xC3\x89lan \xE2\x98\x86 \xF0\x9F\xA7\xA9", u"\u00C9lan \u2606 \U0001F9E9",
         "\xC3\x89lan \xE2\x98\x86 \xF0\x9F\xA7\xA9"},
        {"invalid bytes",
         "a\xFF"
         "b\xE2\x98"
         "c\xF0\x9F\xA7",
         u"a\uFFFDb\uFFFDc\uFFFD",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"
         "c\xEF\xBF\xBD"},
        {"encoded surrogate", "x\xED\xA0\x80y", u"x\uFFFD\uFFFD\uFFFDy", "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NativeInterface::SubmitHighScore(7, c.sent);
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        EXPECT_EQ(takeJavaCalls(kRecorder), (JavaCalls{{u"submitScore", c.received, u"7"}}));
        const std::vector<HostCall> calls = recordedCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args[0], text(c.recorded));
    }
}

TEST_F(HostBridge, AHostThatThrowsLeavesNoPendingException) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        failNextHostCall(env_, "host is down");
        row.call();
        // Checked before the Java calls are read, because that reading makes JNI calls of its own,
        // which must not run with an exception pending.
        EXPECT_FALSE(env_->ExceptionCheck());
        EXPECT_EQ(takeJavaCalls(kRecorder).size(), 1u) << "the host was not reached";
        // The next call goes through as usual.
        NativeInterface::RemoveAdBannerIfExist();
        // Shows that the failure neither blocks later calls nor stays armed.
        EXPECT_EQ(takeJavaCalls(kRecorder), JavaCalls{{u"hideBannerAd"}});
    }
    // A height other than zero is set first, so the zero size below can only come from the
    // exception and not from a host without a banner.
    callStatic(kRecorder, "setBannerHeight", "(F)V", 50.0);
    failNextHostCall(env_, "no banner");
    EXPECT_EQ(NativeInterface::GetAdBannerSize(), eng::Size(0, 0));
}

TEST_F(HostBridge, MethodsTheHostClassLacksAreSilentNoOps) {
    // From here the lookups go to this class; TearDown puts the bridge's own back.
    NativeInterface::setHostClassForTesting(kIncomplete);
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        row.call();
        EXPECT_FALSE(env_->ExceptionCheck());
    }
    EXPECT_EQ(NativeInterface::GetAdBannerSize(), eng::Size(0, 0)) << "a double height is not a float one";
    // Only the one method it has as the bridge expects it was reached, so
    // the others were looked up on this class and not found.
    EXPECT_EQ(takeJavaCalls(kIncomplete), JavaCalls{{u"hideBannerAd"}});
    // The recording host is still installed, so an empty list shows that the bridge did not fall
    // back to its own class.
    EXPECT_TRUE(takeJavaCalls(kRecorder).empty());
    // Recorded all the same, for the log and the dump.
    EXPECT_EQ(recordedCalls().size(), rows().size() + 1);
}

TEST_F(HostBridge, AMissingHostClassMakesEveryOperationANoOp) {
    // A failed class lookup in JNI leaves an error pending, which the check after each row would
    // catch if the bridge did not clear it.
    NativeInterface::setHostClassForTesting("com/trellimar/test/NoSuchHost");
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        row.call();
        EXPECT_FALSE(env_->ExceptionCheck());
    }
    EXPECT_EQ(NativeInterface::GetAdBannerSize(), eng::Size(0, 0));
    EXPECT_TRUE(takeJavaCalls(kRecorder).empty());
}

TEST_F(HostBridge, HostClassAnswersSafelyWithoutServices) {
    // The host class and its methods are still found, but nothing stands behind them. SetUp
    // installs a new recorder before the next test.
    callStatic(kRecorder, "uninstall", "()V");
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        row.call();
        EXPECT_FALSE(env_->ExceptionCheck());
    }
    EXPECT_EQ(NativeInterface::GetAdBannerSize(), eng::Size(0, 0));
    EXPECT_TRUE(takeJavaCalls(kRecorder).empty());
}

TEST_F(HostBridge, TextsAreNotKeptAliveAfterTheCall) {
    // A local reference the bridge failed to delete would hold the host's
    // string for as long as the thread lives.
    const std::function<void()> calls[] = {
        [] { NativeInterface::OpenURL("market://search?q=pub:Trellimar"); },
        [] { NativeInterface::OpenLeaderboard("best_moves"); },
        [] { NativeInterface::SubmitHighScore(9, "best_moves"); },
    };
    // Covers the three host methods that take a text, one of them with a number after it.
    for (const auto& call : calls) {
        call();
        // Taken first to prove that the text did reach the host; otherwise the question below
        // would mean little.
        ASSERT_EQ(takeJavaCalls(kRecorder).size(), 1u);
        EXPECT_TRUE(bridge_test::callStaticBoolean(kRecorder, "lastTextCollected"));
    }
}

TEST_F(HostBridge, OperationsWithoutHostMethodsMakeNoCall) {
    NativeInterface::loginToGameCenter();
    EXPECT_FALSE(NativeInterface::isInterstitialPresented());
    // Neither side has a trace: these two operations skip even the bridge's own record, unlike a
    // call whose host method is not found.
    EXPECT_TRUE(recordedCalls().empty());
    EXPECT_TRUE(takeJavaCalls(kRecorder).empty());
}

TEST_F(HostBridge, CallsAreRecordedInOrderWithTheirTimeUntilCleared) {
    eng::Director* director = eng::Director::getInstance();
    // The director is shared by the whole process and its clock may already have run, so the times
    // are compared with this start.
    const double start = director->totalTime();
    NativeInterface::ShowHouseAds();
    director->frame(0.5f, false);
    NativeInterface::AddAdBanner(true);
    director->frame(0.25f, false);
    NativeInterface::SubmitHighScore(3, "b");
    // A reference to the live list, not a copy, so it is read in full before clearCalls empties
    // it.
    const std::vector<HostCall>& calls = NativeInterface::calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].method, "LoadHouseAd");
    EXPECT_EQ(calls[1].method, "moveBannerAdAtTop");
    EXPECT_EQ(calls[2].method, "submitScore");
    EXPECT_DOUBLE_EQ(calls[0].t, start);
    EXPECT_DOUBLE_EQ(calls[1].t, start + 0.5);
    // The two frames add up: 0.5 + 0.25 = 0.75 after the start.
    EXPECT_DOUBLE_EQ(calls[2].t, start + 0.75);
    NativeInterface::clearCalls();
    EXPECT_TRUE(NativeInterface::calls().empty());
    takeJavaCalls(kRecorder);
}

// The warning check above is only worth something if the VM's warnings
// really reach it: a call result used without the exception check is one.
TEST_F(HostBridge, VmWarningsReachTheTests) {
    // Uses raw JNI calls because takeJavaCalls checks for exceptions itself and would not provoke
    // the warning.
    jclass cls = env_->FindClass(kRecorder);
    ASSERT_NE(cls, nullptr);
    jmethodID take = env_->GetStaticMethodID(cls, "takeCalls", "()[[Ljava/lang/String;");
    auto table = static_cast<jobjectArray>(env_->CallStaticObjectMethod(cls, take));
    env_->GetArrayLength(table);  // no ExceptionCheck first, on purpose
    env_->ExceptionCheck();
    env_->DeleteLocalRef(table);
    env_->DeleteLocalRef(cls);
    // Taking the output here also removes the provoked warning, which TearDown would otherwise
    // count as a failure.
    const std::string output = bridge_test::takeJvmOutput();
    EXPECT_NE(output.find("WARNING in native method"), std::string::npos) << output;
}

// The desktop program: no VM, so every operation records its call and
// returns, and the banner has no height.
TEST(HostBridgeWithoutVm, EveryOperationRecordsItsCallAndReturns) {
    // Kept so that the VM can be handed back at the end; a second one cannot be created, and later
    // tests still need it.
    JavaVM* vm = eng::JniHelper::getJavaVM();
    eng::JniHelper::setJavaVM(nullptr);
    NativeInterface::clearCalls();
    // Holds even if a VM is running and this thread is attached to it, since the helper no longer
    // knows of it.
    EXPECT_EQ(eng::JniHelper::getEnv(), nullptr);
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        row.call();
        const std::vector<HostCall> calls = recordedCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, row.method);
        EXPECT_EQ(calls[0].signature, row.signature);
        EXPECT_EQ(calls[0].args, row.recorded);
    }
    EXPECT_EQ(NativeInterface::GetAdBannerSize(), eng::Size(0, 0));
    eng::JniMethodInfo info;
    // Class, name and signature are all real ones, so the lookup fails for want of a VM alone.
    EXPECT_FALSE(eng::JniHelper::getStaticMethodInfo(info, TRELLIMAR_HOST_CLASS, "hideBannerAd", "()V"));
    NativeInterface::clearCalls();
    eng::JniHelper::setJavaVM(vm);
}

}  // namespace
