// The key hook for the keys every screen shares.
#include "game/app_keys.h"

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/render_view.h"
#include "screens/sound_button.h"

namespace trellimar {

// Installs one hook that answers true for a key it used and false for the rest. It keeps no state
// of its own: each press flips whatever the sound and the render view currently report.
void listenForAppKeys() {
    eng::Director::getInstance()->getEventDispatcher()->setKeyHook([](const eng::KeyEvent& e) {
        if (e.key == eng::KeyCode::M && !e.alt && !e.ctrl) {
            toggleSound();
            return true;
        }
        if (e.key == eng::KeyCode::F11 || (e.key == eng::KeyCode::Return && e.alt)) {
            eng::RenderView::setFullscreen(!eng::RenderView::isFullscreen());
            return true;
        }
        return false;
    });
}

}  // namespace trellimar
