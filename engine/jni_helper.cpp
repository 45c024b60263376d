// The engine's small door to Java: the process's VM, per-thread environments,
// static method lookup, exception clearing and Java strings from UTF-8.
#include "engine/jni_helper.h"

#include "engine/log.h"
#include "engine/utf8_text.h"

namespace eng {

namespace {

JavaVM* g_vm = nullptr;

// Detaches, when its thread ends, a thread that getEnv attached; a VM keeps
// every attached thread alive in its books until it detaches.
struct AttachedThread {
    // Stays null on a thread the VM already knew, so the destructor leaves alone threads that Java
    // itself started or that other code attached.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

// Android's jni.h declares the first parameter as JNIEnv**, the desktop JDK's as void**, hence the
// two forms.
jint attachCurrentThread(JavaVM* vm, JNIEnv** env) {
#ifdef __ANDROID__
    return vm->AttachCurrentThread(env, nullptr);
#else
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
#endif
}

// Object.toString() of a thrown exception, for the log.
std::string describe(JNIEnv* env, jthrowable thrown) {
    // No exception may be pending on entry, since these lookups and the call are not allowed with
    // one; clearException clears it before calling.
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    jstring text = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    std::string out = "(no description)";
    // Reached with an exception when toString itself threw or its lookup failed. That second
    // exception is dropped and the placeholder text kept, so logging one exception never leaves
    // another behind.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (text) {
        if (const char* chars = env->GetStringUTFChars(text, nullptr)) {
            out = sanitizeUtf8(chars);
            env->ReleaseStringUTFChars(text, chars);
        } else {
            // A null result from GetStringUTFChars comes with a pending OutOfMemoryError.
            env->ExceptionClear();
        }
    }
    if (text) env->DeleteLocalRef(text);
    env->DeleteLocalRef(cls);
    return out;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) { g_vm = vm; }

JavaVM* JniHelper::getJavaVM() { return g_vm; }

JNIEnv* JniHelper::getEnv() {
    if (!g_vm) return nullptr;
    JNIEnv* env = nullptr;
    // GetEnv only asks and never attaches. Only JNI_EDETACHED leads on to attaching; another code,
    // such as an unsupported JNI version, would not be cured by it.
    const jint rc = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) {
        logError("jni: no environment for this thread (GetEnv " + std::to_string(rc) + ")");
        return nullptr;
    }
    if (attachCurrentThread(g_vm, &env) != JNI_OK) {
        logError("jni: could not attach this thread to the Java VM");
        return nullptr;
    }
    // Set only once attaching has worked, which arms the detach at thread end. Later calls on this
    // thread return early at JNI_OK.
    t_attached.vm = g_vm;
    return env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature) {
    if (!classPath || !methodName || !signature) return false;
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = env->FindClass(classPath);
    if (!cls) {
        clearException(env, (std::string("jni: class ") + classPath).c_str());
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method) {
        clearException(env, (std::string("jni: static method ") + classPath + "." + methodName + signature).c_str());
        // The caller gets no info to release on this path, so the class reference is dropped here.
        env->DeleteLocalRef(cls);
        return false;
    }
    // info is filled only after both lookups succeed, so a failed call leaves the caller's struct
    // as it was.
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

jstring JniHelper::newString(JNIEnv* env, std::string_view utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    static_assert(sizeof(char16_t) == sizeof(jchar));
    // The length counts UTF-16 units, not characters: U+1F600 is the pair D83D DE00 and counts as
    // 2. Passing it explicitly also lets the text contain a zero unit.
    jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!s) clearException(env, "jni: NewString");
    return s;
}

bool JniHelper::clearException(JNIEnv* env, const char* context) {
    if (!env || !env->ExceptionCheck()) return false;
    // The order matters: the throwable must be fetched before clearing, which forgets it, and
    // cleared before describe, which calls back into Java.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    logWarning(std::string(context) + " threw " + describe(env, thrown));
    env->DeleteLocalRef(thrown);
    return true;
}

}  // namespace eng
