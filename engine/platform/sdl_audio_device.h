// The audio device of the SDL back ends (the desktop window and Android):
// SDL2_mixer with effects as cached chunks on free channels and one music
// stream.
#pragma once

#include "engine/audio_device.h"

namespace eng {

std::unique_ptr<AudioDevice> openSdlAudioDevice(std::string& why);

}  // namespace eng
