// The sound button's face and press.
#include "screens/sound_button.h"

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/state/sound_setting.h"
#include "screens/screen_kit.h"

namespace trellimar {

const char* soundButtonImage() { return soundOn() ? "ipad_btn_sound_on@2x.png" : "ipad_btn_sound_off@2x.png"; }

void nameSoundButton(eng::Sprite* button) { button->setName(kSoundButtonName); }

namespace {

void showSettingOnButtons(eng::Node* node) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node); sprite && sprite->getName() == kSoundButtonName)
        sprite->setImage(soundButtonImage());
    for (eng::Node* child : node->getChildren()) showSettingOnButtons(child);
}

}  // namespace

void toggleSound() {
    setSoundOn(!soundOn());
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) showSettingOnButtons(scene);
}

void pressSoundButton(eng::Sprite* button, float restingScale, float factorY) {
    // Turned over first, so that switching sound on is heard at once and
    // switching it off is not.
    setSoundOn(!soundOn());
    playClick();
    button->setImage(soundButtonImage());
    runPress(button, restingScale - 0.1f * factorY, restingScale, 0.1f);
}

}  // namespace trellimar
