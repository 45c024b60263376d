// The engine's small door to Java: the process's VM, per-thread environments,
// static method lookup, exception clearing and UTF-8 to Java strings.
#include "engine/jni_helper.h"

#include "engine/log.h"

namespace eng {

namespace {

JavaVM* g_vm = nullptr;

// Detaches, when its thread ends, a thread that getEnv attached; a VM keeps
// every attached thread alive in its books until it detaches.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

jint attachCurrentThread(JavaVM* vm, JNIEnv** env) {
#ifdef __ANDROID__
    return vm->AttachCurrentThread(env, nullptr);
#else
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
#endif
}

constexpr char32_t kReplacement = 0xFFFD;

// Calls emit(code point) for each code point of the text and emit(U+FFFD)
// for each maximal invalid subsequence: the longest start of a well-formed
// sequence that cannot be completed, or a single byte that starts none.
template <class Emit>
void decodeUtf8(std::string_view s, Emit emit) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char lead = static_cast<unsigned char>(s[i++]);
        if (lead < 0x80) {
            emit(char32_t(lead));
            continue;
        }
        int more = 0;
        char32_t cp = 0;
        // The second byte's range also rules out overlong forms, surrogates
        // (ED A0..BF) and values above U+10FFFF (F4 90..).
        unsigned char lo = 0x80, hi = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0) lo = 0xA0;
            if (lead == 0xED) hi = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            cp = lead & 0x07;
            if (lead == 0xF0) lo = 0x90;
            if (lead == 0xF4) hi = 0x8F;
        } else {
            emit(kReplacement);
            continue;
        }
        bool complete = true;
        for (int k = 0; k < more; ++k) {
            const unsigned char c = i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
            if (c < lo || c > hi) {  // also the end of the text, read as 0
                complete = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
            lo = 0x80;
            hi = 0xBF;
            ++i;
        }
        emit(complete ? cp : kReplacement);
    }
}

// Object.toString() of a thrown exception, for the log.
std::string describe(JNIEnv* env, jthrowable thrown) {
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    jstring text = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    std::string out = "(no description)";
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (text) {
        if (const char* chars = env->GetStringUTFChars(text, nullptr)) {
            out = JniHelper::sanitizeUtf8(chars);
            env->ReleaseStringUTFChars(text, chars);
        } else {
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
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

jstring JniHelper::newString(JNIEnv* env, std::string_view utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    static_assert(sizeof(char16_t) == sizeof(jchar));
    jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!s) clearException(env, "jni: NewString");
    return s;
}

bool JniHelper::clearException(JNIEnv* env, const char* context) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    logWarning(std::string(context) + " threw " + describe(env, thrown));
    env->DeleteLocalRef(thrown);
    return true;
}

std::u16string JniHelper::utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    decodeUtf8(utf8, [&out](char32_t cp) {
        if (cp < 0x10000) {
            out += char16_t(cp);
        } else {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        }
    });
    return out;
}

std::string JniHelper::sanitizeUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    decodeUtf8(utf8, [&out](char32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    });
    return out;
}

}  // namespace eng
