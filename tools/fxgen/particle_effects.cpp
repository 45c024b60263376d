// Settings of the particle effects. Numbers are in the effect node's own
// pixels; the screens scale the node, so at a 2048 x 1536 window the ambient
// and confetti effects are drawn at twice these sizes and the victory
// sparkle at exactly these.
#include "tools/fxgen/particle_effects.h"

namespace trellimar::fxgen {

ParticleEffect ambientBubbles() {
    ParticleEffect e{};
    e.texture = "particle_bubble.png";
    // About 36 bubbles alive at once over the whole screen: a gentle drift
    // that never crowds the buttons. Each is born tiny and fading out as it
    // grows, so none pops in or out.
    e.maxParticles = 40;
    e.emissionRate = 4;
    e.duration = -1;
    e.lifespan = 9;
    e.lifespanVariance = 3;
    e.angle = 90;
    e.angleVariance = 25;
    e.speed = 22;
    e.speedVariance = 10;
    e.gravityX = 0;
    e.gravityY = 2;
    e.positionVarianceX = 512;
    e.positionVarianceY = 384;
    e.startSize = 14;
    e.startSizeVariance = 6;
    e.endSize = 52;
    e.endSizeVariance = 18;
    e.startSpin = 0;
    e.endSpin = 0;
    e.startColor = {0.88, 0.96, 1.0, 0.75};
    e.startColorVariance = {0.1, 0.04, 0.0, 0.1};
    e.endColor = {1.0, 1.0, 1.0, 0.0};
    e.endColorVariance = {0, 0, 0, 0};
    e.blendAdditive = false;
    e.autoRemoveOnFinish = false;
    e.prewarmSeconds = 12;  // longer than any bubble lives: the screen opens with a settled drift
    return e;
}

ParticleEffect celebrationConfetti() {
    ParticleEffect e{};
    e.texture = "particle_confetti.png";
    // 210 strips thrown out in 0.3 s in every direction, falling and
    // tumbling; the last is gone by 1.65 s.
    e.maxParticles = 220;
    e.emissionRate = 700;
    e.duration = 0.3;
    e.lifespan = 1.1;
    e.lifespanVariance = 0.25;
    e.angle = 90;
    e.angleVariance = 180;
    e.speed = 540;
    e.speedVariance = 220;
    e.gravityX = 0;
    e.gravityY = -520;
    e.positionVarianceX = 40;
    e.positionVarianceY = 20;
    e.startSize = 30;
    e.startSizeVariance = 8;
    e.endSize = 26;
    e.endSizeVariance = 8;
    e.startSpin = 0;
    e.endSpin = 540;
    // Each channel drawn over most of its range: bright, varied paper
    // colours that shift a little as the strips tumble.
    e.startColor = {0.65, 0.6, 0.6, 1.0};
    e.startColorVariance = {0.5, 0.5, 0.5, 0.0};
    e.endColor = {0.65, 0.6, 0.6, 0.15};
    e.endColorVariance = {0.5, 0.5, 0.5, 0.0};
    e.blendAdditive = false;
    e.autoRemoveOnFinish = true;
    e.prewarmSeconds = 0;
    return e;
}

ParticleEffect buttonSparkle() {
    ParticleEffect e{};
    e.texture = "particle_glow.png";
    // 30 little lights in 0.15 s flying out around the button, shrinking as they
    // go; all gone by 0.8 s.
    e.maxParticles = 40;
    e.emissionRate = 200;
    e.duration = 0.15;
    e.lifespan = 0.5;
    e.lifespanVariance = 0.15;
    e.angle = 90;
    e.angleVariance = 180;
    e.speed = 220;
    e.speedVariance = 80;
    e.gravityX = 0;
    e.gravityY = 0;
    e.positionVarianceX = 30;
    e.positionVarianceY = 20;
    e.startSize = 36;
    e.startSizeVariance = 10;
    e.endSize = 8;
    e.endSizeVariance = 4;
    e.startSpin = 0;
    e.endSpin = 180;
    e.startColor = {1.0, 0.76, 0.16, 1.0};
    e.startColorVariance = {0.0, 0.08, 0.16, 0.0};
    e.endColor = {1.0, 0.9, 0.45, 0.0};
    e.endColorVariance = {0, 0, 0, 0};
    // Plain blending: added light would wash out to white over the pale sky.
    e.blendAdditive = false;
    e.autoRemoveOnFinish = true;
    e.prewarmSeconds = 0;
    return e;
}

ParticleEffect starSparkle() {
    ParticleEffect e{};
    e.texture = "particle_sparkle.png";
    // 45 golden glints over a ~220 px star, drifting out and sinking a
    // little; all gone by 1 s.
    e.maxParticles = 60;
    e.emissionRate = 150;
    e.duration = 0.3;
    e.lifespan = 0.6;
    e.lifespanVariance = 0.1;
    e.angle = 90;
    e.angleVariance = 180;
    e.speed = 200;
    e.speedVariance = 80;
    e.gravityX = 0;
    e.gravityY = -80;
    e.positionVarianceX = 70;
    e.positionVarianceY = 70;
    e.startSize = 64;
    e.startSizeVariance = 18;
    e.endSize = 12;
    e.endSizeVariance = 6;
    e.startSpin = 0;
    e.endSpin = 270;
    e.startColor = {1.0, 0.84, 0.3, 1.0};
    e.startColorVariance = {0.0, 0.1, 0.2, 0.0};
    e.endColor = {1.0, 0.95, 0.7, 0.0};
    e.endColorVariance = {0, 0, 0, 0};
    e.blendAdditive = true;
    e.autoRemoveOnFinish = true;
    e.prewarmSeconds = 0;
    return e;
}

}  // namespace trellimar::fxgen
