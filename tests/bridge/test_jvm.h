// The bridge tests' Java VM: started once per process through the invocation
// API with -Xcheck:jni and our compiled host classes, handed to the engine's
// JNI helper and kept (a VM cannot be created twice in one process).
// Everything the VM prints goes through a hook, so tests can fail on its
// warnings.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace bridge_test {

// The main thread's environment; starts the VM on first use.
JNIEnv* jvmEnv();

// What the VM printed since the last take (its -Xcheck:jni warnings among it).
std::string takeJvmOutput();

// Calls a static method returning nothing; the test fails if it throws.
void callStatic(const char* classPath, const char* method, const char* signature, ...);

// Calls a static method returning a boolean; false if it throws.
bool callStaticBoolean(const char* classPath, const char* method);

// The calls a Java test host recorded, through its static String[][]
// takeCalls(); each is {method, argument...}, a null text read as u"<null>".
std::vector<std::vector<std::u16string>> takeJavaCalls(const char* classPath);

}  // namespace bridge_test
