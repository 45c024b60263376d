// The game's side of the Android start-up, compiled only into the Android
// library: the engine's back end calls it from JNI_OnLoad, and it runs the
// game's native start-up entry with the loading thread's JNI environment.
#include "engine/platform/android_host.h"
#include "game/app_delegate.h"
#include "game/native_entry.h"

eng::Application* eng::android::createHostApplication(JNIEnv* env) {
    trellimar::nativeStartupEntry(env);
    return trellimar::heldDelegate();
}
