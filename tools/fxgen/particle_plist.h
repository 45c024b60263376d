// One particle effect's settings and their property-list file, the form the
// engine's particle system reads. Positions and sizes are in the effect
// node's own pixels (before the node's scale), angles in degrees
// counter-clockwise from +x, times in seconds.
#pragma once

#include <string>

namespace trellimar::fxgen {

struct Colour {
    double r, g, b, a;  // 0..1
};

struct ParticleEffect {
    std::string texture;  // particle image, relative to the asset root
    int maxParticles;
    double emissionRate;  // particles per second
    double duration;      // seconds of emission; -1 = forever
    double lifespan, lifespanVariance;
    double angle, angleVariance;
    double speed, speedVariance;  // pixels per second
    double gravityX, gravityY;    // pixels per second squared
    double positionVarianceX, positionVarianceY;
    double startSize, startSizeVariance, endSize, endSizeVariance;
    double startSpin, endSpin;  // degrees
    Colour startColor, startColorVariance, endColor, endColorVariance;
    bool blendAdditive;
    bool autoRemoveOnFinish;
    double prewarmSeconds;
};

// The XML property list text; the same bytes for the same settings.
std::string particlePlist(const ParticleEffect& effect);

}  // namespace trellimar::fxgen
