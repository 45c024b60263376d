// The host transport of a build without a JDK: there is never a Java VM to
// answer, so every call ends at its record.
#include "services/host_transport.h"

namespace host_transport {

void callVoid(const char*, const char*, const char*) {}

void callWithText(const char*, const char*, const char*, std::string_view, std::optional<int64_t>) {}

void callWithLong(const char*, const char*, const char*, int64_t) {}

std::optional<float> callFloat(const char*, const char*, const char*) { return std::nullopt; }

}  // namespace host_transport
