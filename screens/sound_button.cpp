// The sound button's face and press.
#include "screens/sound_button.h"

#include "engine/sprite.h"
#include "game/state/sound_setting.h"
#include "screens/screen_kit.h"

namespace trellimar {

const char* soundButtonImage() { return soundOn() ? "ipad_btn_sound_on@2x.png" : "ipad_btn_sound_off@2x.png"; }

void pressSoundButton(eng::Sprite* button, float restingScale, float factorY) {
    // Turned over first, so that switching sound on is heard at once and
    // switching it off is not.
    setSoundOn(!soundOn());
    playClick();
    button->setImage(soundButtonImage());
    runPress(button, restingScale - 0.1f * factorY, restingScale, 0.1f);
}

}  // namespace trellimar
