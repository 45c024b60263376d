// The game's four particle effects, tuned for the scale each screen gives
// its effect node (about 2 for the full-screen ones at a 4:3 window, 1 for
// the victory sparkles).
#pragma once

#include "tools/fxgen/particle_plist.h"

namespace trellimar::fxgen {

// Window-centre ambience on most screens, node scaled by bgFactor (or twice
// factor): a sparse drift of soap bubbles over the whole 1024 x 768 backdrop.
ParticleEffect ambientBubbles();
// Level solved: one joyful burst of confetti at the design centre, node
// scaled twice factor; about 1.5 s, then it removes itself.
ParticleEffect celebrationConfetti();
// A pressed button: a quick puff of golden lights, node scaled by bgFactor; about 0.8 s.
ParticleEffect buttonSparkle();
// A star landing on the victory panel, node scaled by factor; about 1 s.
ParticleEffect starSparkle();

}  // namespace trellimar::fxgen
