// Particle effects: an emitter node whose particles live in its own space
// (so they move, scale and rotate with it), simulated every frame and drawn
// as textured quads in one command.
//
// Particle file (XML property list, e.g. "veloriant.plist"), one dict:
//   textureFileName       string   particle image, relative to the asset root
//   maxParticles          integer  most particles alive at once (>= 1)
//   emissionRate          real     particles per second while active (> 0)
//   duration              real     seconds of emission; -1 = forever
//   lifespan, lifespanVariance           real  seconds, +- variance
//   angle, angleVariance                 real  emission direction, degrees,
//                                              0 = +x, counter-clockwise
//   speed, speedVariance                 real  pixels per second
//   gravityX, gravityY                   real  pixels per second squared
//   positionVarianceX, positionVarianceY real  +- pixels around the centre
//   startSize, startSizeVariance, endSize, endSizeVariance
//                                        real  pixels, over the life
//   startSpin, endSpin                   real  degrees, counter-clockwise
//   startColor, startColorVariance, endColor, endColorVariance
//                                        string "{r,g,b,a}", floats 0..1
//   blendAdditive         boolean  SRC_ALPHA, ONE instead of premultiplied
//   autoRemoveOnFinish    boolean  optional, default false: leave the parent
//                                  once a finite emitter is done and empty
//   prewarmSeconds        real     optional, default 0: simulated at creation
// "real" entries may also be written as <integer>. Anything missing or of
// another type stops the program naming the file and the key.
//
// Positions are in the node's space: the node's position is the emitter
// centre. Randomness comes from a generator seeded by the file name and the
// number of systems created so far in the process, so a headless run
// replays exactly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "node.h"
#include "renderer.h"

namespace eng {

class Texture2D;

struct ParticleEffect {
    std::string textureFileName;
    int maxParticles = 0;
    float emissionRate = 0;                                                        // particles per second
    float duration = 0;                                                            // seconds; -1 forever
    float lifespan = 0, lifespanVariance = 0;                                      // seconds
    float angle = 0, angleVariance = 0;                                            // degrees
    float speed = 0, speedVariance = 0;                                            // pixels per second
    Vec2 gravity;                                                                  // pixels per second squared
    Vec2 positionVariance;                                                         // pixels
    float startSize = 0, startSizeVariance = 0, endSize = 0, endSizeVariance = 0;  // pixels
    float startSpin = 0, endSpin = 0;                                              // degrees
    Color4F startColor, startColorVariance, endColor, endColorVariance;
    bool blendAdditive = false;
    bool autoRemoveOnFinish = false;
    float prewarmSeconds = 0;

    // Reads a particle file (asset name); stops the program when it is broken.
    static ParticleEffect load(const std::string& fileName);
};

struct Particle {
    Vec2 position;                  // node space, pixels
    Vec2 velocity;                  // pixels per second
    Color4F color, colorDelta;      // delta per second
    float size = 0, sizeDelta = 0;  // pixels, per second
    float spin = 0, spinDelta = 0;  // degrees, per second
    float timeToLive = 0;           // seconds
};

class ParticleSystem : public Node {
public:
    // The file is parsed once per name; later systems of the same effect
    // share the parse. The texture comes through the director's texture cache.
    static RefPtr<ParticleSystem> create(const std::string& plistFile);
    ~ParticleSystem() override;

    const char* className() const override { return "ParticleSystem"; }
    const char* kind() const override { return "particles"; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity) override;

    // Stops emitting; the live particles finish their lives.
    void stopSystem();
    // True while the emitter still emits.
    bool isActive() const { return active_; }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    const ParticleEffect& effect() const { return *effect_; }
    const std::string& fileName() const { return fileName_; }

    // Starts the creation count again, so that a test can replay the effects
    // of a run in a fresh state.
    static void resetCreationCounter();

private:
    ParticleSystem() = default;
    // Advances the particles and the emitter by dt seconds.
    void simulate(float dt);
    void emitOne();
    float random01();         // [0, 1)
    float randomMinus1To1();  // [-1, 1)

    std::string fileName_;
    std::shared_ptr<const ParticleEffect> effect_;
    RefPtr<Texture2D> texture_;
    std::vector<Particle> particles_;
    bool active_ = true;
    float elapsed_ = 0;      // seconds since emission started
    float emitCounter_ = 0;  // seconds of emission owed
    uint64_t rngState_ = 0;
    std::vector<Quad> quads_;
    QuadCommand command_;
};

}  // namespace eng
