// The bridge tests' Java VM and the helpers that read what its hosts recorded.
#include "tests/bridge/test_jvm.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/jni_helper.h"

namespace bridge_test {

namespace {

// Guards g_output, which VM threads append to while a test may be taking it.
std::mutex g_outputMutex;
std::string g_output;

// The VM's own printing (warnings, fatal errors) lands here; it is kept for
// the tests and still shown on the stream it was meant for. The VM may print
// from any of its threads.
jint JNICALL captureOutput(FILE* stream, const char* format, va_list args) {
    // Formatting uses up a va_list, and the text is formatted twice: once to measure it, once to
    // write it.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        // One extra byte for the terminator vsnprintf writes, removed again below. A message of 8
        // characters needs a buffer of 9.
        std::string text(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        text.pop_back();
        std::fputs(text.c_str(), stream);
        std::lock_guard<std::mutex> lock(g_outputMutex);
        g_output += text;
    }
    // The hook stands in for vfprintf, so it returns the character count, or the negative value on
    // a formatting error.
    return length;
}

JNIEnv* startJvm() {
    // A named string because the option takes a non-const pointer, which must stay valid until the
    // VM has been created.
    std::string classPath = "-Djava.class.path=" TRELLIMAR_BRIDGE_CLASSES;
    // -Xrs keeps the VM off the process's shutdown signals; it still needs
    // SIGSEGV for itself, hence handle_segv=0 under AddressSanitizer.
    JavaVMOption options[] = {
        {classPath.data(), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xrs"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureOutput)},
    };
    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_8;
    init.nOptions = sizeof options / sizeof options[0];
    init.options = options;
    // An option the VM does not know makes the start fail instead of being dropped, so the tests
    // can't run without the JNI checks unnoticed.
    init.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &init) != JNI_OK) return nullptr;
    // From here the engine's helper, and the bridge through it, can reach the VM.
    eng::JniHelper::setJavaVM(vm);
    return env;
}

std::u16string toU16(JNIEnv* env, jstring s) {
    // A null is kept apart from an empty text, which reads as u"".
    if (!s) return u"<null>";
    const jsize length = env->GetStringLength(s);
    std::u16string out(static_cast<size_t>(length), u'\0');
    // Copies UTF-16 units straight into the string, so surrogate pairs arrive unchanged and there
    // is no buffer to release.
    env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(out.data()));
    return out;
}

}  // namespace

JNIEnv* jvmEnv() {
    // Runs once, and a failed start is remembered too: later calls report the failure again
    // without another try. A JNIEnv belongs to its thread, so use it only on the one that made the
    // first call.
    static JNIEnv* env = startJvm();
    if (!env) ADD_FAILURE() << "the Java VM did not start";
    return env;
}

std::string takeJvmOutput() {
    std::lock_guard<std::mutex> lock(g_outputMutex);
    std::string taken;
    taken.swap(g_output);
    return taken;
}

void callStatic(const char* classPath, const char* method, const char* signature, ...) {
    JNIEnv* env = jvmEnv();
    jclass cls = env->FindClass(classPath);
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_NE(cls, nullptr) << classPath;
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    ASSERT_NE(id, nullptr) << method << signature;
    va_list args;
    va_start(args, signature);
    env->CallStaticVoidMethodV(cls, id, args);
    va_end(args);
    // Read before anything else touches JNI. ExceptionDescribe prints the exception and clears it
    // as well, so the result has to be kept for the check at the end.
    const bool threw = env->ExceptionCheck();
    if (threw) env->ExceptionDescribe();
    env->DeleteLocalRef(cls);
    EXPECT_FALSE(threw) << classPath << "." << method;
}

bool callStaticBoolean(const char* classPath, const char* method) {
    JNIEnv* env = jvmEnv();
    jclass cls = env->FindClass(classPath);
    jmethodID id = cls ? env->GetStaticMethodID(cls, method, "()Z") : nullptr;
    // With no method found, `id` is null and the call is skipped.
    const bool result = id && env->CallStaticBooleanMethod(cls, id);
    const bool threw = env->ExceptionCheck();
    if (threw) env->ExceptionDescribe();
    if (cls) env->DeleteLocalRef(cls);
    EXPECT_TRUE(id && !threw) << classPath << "." << method;
    return result && !threw;
}

std::vector<std::vector<std::u16string>> takeJavaCalls(const char* classPath) {
    JNIEnv* env = jvmEnv();
    std::vector<std::vector<std::u16string>> calls;
    // Every reference made below belongs to this frame and goes with it, whichever branch is
    // taken. The loops still delete theirs as they go, so a long list of calls stays within the
    // 16: at most the class, the table, one call and one text are held at once.
    if (env->PushLocalFrame(16) != JNI_OK) {
        ADD_FAILURE() << "no room for local references";
        return calls;
    }
    jclass cls = env->FindClass(classPath);
    // Each step runs only if the one before it worked, because a failed lookup leaves an exception
    // pending.
    jmethodID take = cls ? env->GetStaticMethodID(cls, "takeCalls", "()[[Ljava/lang/String;") : nullptr;
    auto table = take ? static_cast<jobjectArray>(env->CallStaticObjectMethod(cls, take)) : nullptr;
    if (env->ExceptionCheck() || !table) {
        env->ExceptionDescribe();
        ADD_FAILURE() << classPath << ".takeCalls failed";
    } else {
        for (jsize i = 0; i < env->GetArrayLength(table); ++i) {
            auto call = static_cast<jobjectArray>(env->GetObjectArrayElement(table, i));
            std::vector<std::u16string>& row = calls.emplace_back();
            for (jsize k = 0; k < env->GetArrayLength(call); ++k) {
                auto text = static_cast<jstring>(env->GetObjectArrayElement(call, k));
                row.push_back(toU16(env, text));
                env->DeleteLocalRef(text);
            }
            env->DeleteLocalRef(call);
        }
    }
    // Null because no reference has to outlive the frame; the texts have been copied by now.
    env->PopLocalFrame(nullptr);
    return calls;
}

}  // namespace bridge_test
