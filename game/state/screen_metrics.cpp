// Metrics of the window the scene manager reports.
#include "game/state/screen_metrics.h"

#include "engine/director.h"

namespace trellimar {

ScreenMetrics currentScreenMetrics() { return ScreenMetrics::forWindow(eng::Director::getInstance()->getWinSize()); }

}  // namespace trellimar
