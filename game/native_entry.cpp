// Holder of the one application delegate. A second call of the entry
// destroys the delegate it held before building the new one: the
// application base registers itself process-wide, so two alive at once
// would leave the engine talking to whichever was built last.
#include "game/native_entry.h"

#include <memory>

#include "engine/log.h"
#include "game/app_delegate.h"

namespace trellimar {

namespace {
std::unique_ptr<AppDelegate>& holder() {
    static std::unique_ptr<AppDelegate> delegate;
    return delegate;
}
}  // namespace

void nativeStartupEntry(void* /*jniEnv*/) {
    eng::log(eng::LogLevel::Debug, "main", "nativeStartupEntry");
    holder().reset();
    holder() = std::make_unique<AppDelegate>();
}

AppDelegate* heldDelegate() { return holder().get(); }

}  // namespace trellimar
