// What the game runs inside. A phone's host activity has an app store to
// link to and a banner to show; a desktop has neither. Headless runs behave
// as either, so both are tested.
#pragma once

namespace trellimar {

enum class HostKind { Phone, Desktop };

HostKind hostKind();
void setHostKind(HostKind kind);
// The store links (rate, more games) mean something only on a phone.
inline bool hostHasStore() { return hostKind() == HostKind::Phone; }

}  // namespace trellimar
