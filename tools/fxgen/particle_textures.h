// The particle images: white shapes with soft edges, tinted by each
// particle's colour when drawn. Every fully transparent pixel is black too,
// so premultiplying or filtering the texture never bleeds a fringe.
#pragma once

#include <string>

namespace trellimar::fxgen {

// Each writes a PNG and returns false when it cannot.
bool drawGlowDot(const std::string& path);   // round soft light, 64 x 64
bool drawSparkle(const std::string& path);   // four-pointed star glint with a glowing core, 64 x 64
bool drawConfetti(const std::string& path);  // paper strip with a soft sheen, 32 x 32
bool drawBubble(const std::string& path);    // translucent soap bubble ring with a highlight, 64 x 64

}  // namespace trellimar::fxgen
