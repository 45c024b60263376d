// The program in the browser: the desktop's game (its host, its keys, no
// store buttons) on the page's canvas. The assets are packed beside the
// page and unpacked under /assets before the program starts; the progress
// folder is kept in the browser's IndexedDB by the web back end.
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/platform/run_options.h"
#include "game/app_delegate.h"
#include "game/dump_sections.h"
#include "game/native_entry.h"
#include "services/host_kind.h"

int main() {
    using namespace trellimar;
    eng::setLogLevel(eng::LogLevel::Info);
    eng::FileUtils::setAssetRoot("/assets");
    eng::FileUtils::setDataDirectory("/progress");
    setHostKind(HostKind::Desktop);
    eng::RunOptions run;
    run.dumpExtension = writeGameDumpSections;
    nativeStartupEntry(nullptr);
    return eng::runApplication(*heldDelegate(), run);
}
