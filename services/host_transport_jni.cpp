// The host transport over JNI: look the static method up, convert the
// arguments, call it and clear whatever the host threw, so the next JNI call
// is always safe.
#include "engine/jni_helper.h"
#include "services/host_transport.h"

namespace host_transport {

namespace {

// Right after the host call, before any other JNI call, comes the exception
// check: nothing may run with the host's exception still pending. Then the
// local references go, the string before the class. True when the host threw.
bool finishCall(const eng::JniMethodInfo& info, const char* method, jstring text = nullptr) {
    const bool threw = eng::JniHelper::clearException(info.env, (std::string("host method ") + method).c_str());
    if (text) info.env->DeleteLocalRef(text);
    info.env->DeleteLocalRef(info.classID);
    return threw;
}

}  // namespace

void callVoid(const char* hostClass, const char* method, const char* signature) {
    eng::JniMethodInfo info;
    if (!eng::JniHelper::getStaticMethodInfo(info, hostClass, method, signature)) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    finishCall(info, method);
}

void callWithText(const char* hostClass, const char* method, const char* signature, std::string_view text,
                  std::optional<int64_t> number) {
    eng::JniMethodInfo info;
    if (!eng::JniHelper::getStaticMethodInfo(info, hostClass, method, signature)) return;
    jstring s = eng::JniHelper::newString(info.env, text);
    if (s) {
        if (number)
            info.env->CallStaticVoidMethod(info.classID, info.methodID, s, jlong{*number});
        else
            info.env->CallStaticVoidMethod(info.classID, info.methodID, s);
    }
    finishCall(info, method, s);
}

void callWithLong(const char* hostClass, const char* method, const char* signature, int64_t number) {
    eng::JniMethodInfo info;
    if (!eng::JniHelper::getStaticMethodInfo(info, hostClass, method, signature)) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID, jlong{number});
    finishCall(info, method);
}

std::optional<float> callFloat(const char* hostClass, const char* method, const char* signature) {
    eng::JniMethodInfo info;
    if (!eng::JniHelper::getStaticMethodInfo(info, hostClass, method, signature)) return std::nullopt;
    const jfloat value = info.env->CallStaticFloatMethod(info.classID, info.methodID);
    if (finishCall(info, method)) return std::nullopt;
    return value;
}

}  // namespace host_transport
