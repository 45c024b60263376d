// How a recorded host call reaches the host activity: over JNI when the
// build has a JDK's headers (the Android app, the bridge tests), nowhere when
// it has none. Either way a call without a VM or without the method does
// nothing and answers nothing. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace host_transport {

// Static methods of hostClass (slash form) by name and JNI signature.
void callVoid(const char* hostClass, const char* method, const char* signature);
void callWithText(const char* hostClass, const char* method, const char* signature, std::string_view text,
                  std::optional<int64_t> number = std::nullopt);
void callWithLong(const char* hostClass, const char* method, const char* signature, int64_t number);
// The float the method returned; nothing when it could not be called or threw.
std::optional<float> callFloat(const char* hostClass, const char* method, const char* signature);

}  // namespace host_transport
