// The engine's small door to Java. When a host runs us inside a Java VM (the
// Android activity, or a desktop JVM that loads us) it hands the VM over
// here; code that calls into Java gets the calling thread's environment and
// looks up static methods by class path, name and signature. Without a VM
// (the desktop program) every lookup fails quietly and callers skip the call.
//
// Rule for callers: any JNI call that may throw leaves a pending exception
// that must be cleared before the next JNI call; clearException does that
// and logs what was thrown.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace eng {

// A looked-up static method. classID is a local reference: the caller
// deletes it (env->DeleteLocalRef) when done with the call.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    JniHelper() = delete;

    // The process's VM; nullptr (the default) means there is none. A VM is
    // never destroyed once a process has one, so the pointer stays valid.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment, attaching the thread to the VM first
    // if it is not attached yet (it is detached again when the thread ends).
    // nullptr without a VM or when attaching fails.
    static JNIEnv* getEnv();

    // Finds the static method `methodName` with JNI `signature` of the class
    // at `classPath` (slash form, "com/example/Host"). On success fills info
    // and returns true. On failure (no VM, no such class or method) nothing
    // is left behind: no pending exception, no local reference.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature);

    // A new Java string (local reference) holding `utf8`. The text is decoded
    // here rather than by NewStringUTF, which expects modified UTF-8 and
    // mangles four-byte sequences and invalid bytes; each invalid sequence
    // becomes U+FFFD. Returns nullptr (with no pending exception) when the VM
    // cannot allocate the string.
    static jstring newString(JNIEnv* env, std::string_view utf8);

    // If an exception is pending: logs it with `context`, clears it and
    // returns true. Safe to call right after any JNI call.
    static bool clearException(JNIEnv* env, const char* context);
};

}  // namespace eng
