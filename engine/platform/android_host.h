// What the engine's Android back end asks of the program built into the
// Android library with it. The engine knows nothing of the game: the game
// defines this function in a source compiled only into that library.
#pragma once

#include <jni.h>

namespace eng {
class Application;
}

namespace eng::android {

// Runs the program's native start-up entry and returns the application it
// created (which stays alive for the rest of the process). Called once, from
// JNI_OnLoad on the thread that loaded the library, before the back end
// calls any of the application's handlers. `env` is that thread's JNI
// environment.
Application* createHostApplication(JNIEnv* env);

}  // namespace eng::android
