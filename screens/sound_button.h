// The sound button (music and effects together), on the pause overlay and,
// where there is no store, on the main menu: its face shows the setting.
#pragma once

namespace eng {
class Sprite;
}

namespace trellimar {

// Image sides in pixels: the sound button's, and that of the pause overlay's
// row of round buttons it sits in.
constexpr float kSoundButtonSide = 220;
constexpr float kRowButtonSide = 200;

// The image for the current setting.
const char* soundButtonImage();
// Every sound button is named so, so that a key can find it.
inline constexpr const char* kSoundButtonName = "soundButton";
// Makes the button show the setting and gives it its name.
void nameSoundButton(eng::Sprite* button);
// The M key: the setting turned over and stored, and every sound button on
// show changed to match.
void toggleSound();
// A press: the click (heard when sound is on after the press), the setting
// turned over and stored, the face changed, and the press animation from
// pressed to resting scale.
void pressSoundButton(eng::Sprite* button, float restingScale, float factorY);

}  // namespace trellimar
