// The native start-up entry the host calls once the game's library is
// loaded. It creates the application delegate and keeps it for the life of
// the process.
#pragma once

namespace trellimar {

class AppDelegate;

// jniEnv is the host's JNI environment; start-up does not use it.
void nativeStartupEntry(void* jniEnv);

// The delegate the entry holds (null before the first call).
AppDelegate* heldDelegate();

}  // namespace trellimar
