// The host the game behaves for, a phone until told otherwise.
#include "services/host_kind.h"

namespace trellimar {

namespace {
HostKind g_kind = HostKind::Phone;
}

HostKind hostKind() { return g_kind; }
void setHostKind(HostKind kind) { g_kind = kind; }

}  // namespace trellimar
