// Particle effects: reading the effect file, the per-frame simulation and the
// batched quads.
#include "engine/particle_system.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/director.h"
#include "engine/property_list.h"
#include "engine/shader_program.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

namespace eng {

namespace {

// Prewarming and frames run at the game's 60 Hz step.
constexpr float kPrewarmStep = 1.0f / 60.0f;

unsigned g_creationCounter = 0;

// Keyed by the file name as create() receives it. Entries are never dropped, so a file that
// changes on disk during the run is not read again.
std::map<std::string, std::shared_ptr<const ParticleEffect>>& effectCache() {
    static std::map<std::string, std::shared_ptr<const ParticleEffect>> cache;
    return cache;
}

// FNV-1a gives the same value on every platform, which std::hash does not promise, and seeds must
// repeat between runs. The loop reads unsigned bytes because a negative char would be
// sign-extended and flip the upper bits of the hash.
uint64_t fnv1a(const std::string& s) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// splitmix64: small, fast and of good quality for visual noise.
uint64_t nextRandom(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// Rounds to the nearest step instead of truncating: 0.5 gives 127.5 and so 128. Values outside 0
// to 1 are clamped first, so the cast cannot wrap.
uint8_t toByte(float unit) { return static_cast<uint8_t>(std::lround(clamp01(unit) * 255.0f)); }

}  // namespace

ParticleEffect ParticleEffect::load(const std::string& fileName) {
    const PlistValue root = loadPlist(fileName);
    const PlistDictReader r(fileName, root);
    ParticleEffect e;
    e.textureFileName = r.string("textureFileName");
    // Checked at 64 bits before narrowing, so a huge number cannot wrap into the allowed range.
    const int64_t maxParticles = r.integer("maxParticles");
    if (maxParticles < 1 || maxParticles > 100000) r.fail("maxParticles", "must be between 1 and 100000");
    e.maxParticles = int(maxParticles);
    e.emissionRate = float(r.real("emissionRate"));
    // Written as a negation so that NaN fails too. simulate() divides by this rate.
    if (!(e.emissionRate > 0)) r.fail("emissionRate", "must be above 0");
    e.duration = float(r.real("duration"));
    // A duration of 0 passes, but such an emitter emits nothing and stops in its first step.
    if (e.duration < 0 && e.duration != -1) r.fail("duration", "must be -1 (forever) or at least 0");
    e.lifespan = float(r.real("lifespan"));
    e.lifespanVariance = float(r.real("lifespanVariance"));
    if (e.lifespan < 0) r.fail("lifespan", "must not be negative");
    e.angle = float(r.real("angle"));
    e.angleVariance = float(r.real("angleVariance"));
    e.speed = float(r.real("speed"));
    e.speedVariance = float(r.real("speedVariance"));
    e.gravity = Vec2(float(r.real("gravityX")), float(r.real("gravityY")));
    e.positionVariance = Vec2(float(r.real("positionVarianceX")), float(r.real("positionVarianceY")));
    e.startSize = float(r.real("startSize"));
    e.startSizeVariance = float(r.real("startSizeVariance"));
    e.endSize = float(r.real("endSize"));
    e.endSizeVariance = float(r.real("endSizeVariance"));
    e.startSpin = float(r.real("startSpin"));
    e.endSpin = float(r.real("endSpin"));
    e.startColor = r.color("startColor");
    e.startColorVariance = r.color("startColorVariance");
    e.endColor = r.color("endColor");
    e.endColorVariance = r.color("endColorVariance");
    e.blendAdditive = r.boolean("blendAdditive");
    e.autoRemoveOnFinish = r.boolean("autoRemoveOnFinish", false);
    e.prewarmSeconds = float(r.real("prewarmSeconds", 0));
    // The upper limit bounds the work in create(): 60 seconds are about 3600 simulation steps.
    if (e.prewarmSeconds < 0 || e.prewarmSeconds > 60) r.fail("prewarmSeconds", "must be between 0 and 60");
    return e;
}

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    auto& cache = effectCache();
    auto found = cache.find(plistFile);
    if (found == cache.end())
        found = cache.emplace(plistFile, std::make_shared<const ParticleEffect>(ParticleEffect::load(plistFile))).first;

    RefPtr<ParticleSystem> system(new ParticleSystem(), AdoptRef{});
    system->fileName_ = plistFile;
    system->effect_ = found->second;
    system->texture_ =
        RefPtr<Texture2D>(Director::getInstance()->getTextureCache()->addImage(system->effect_->textureFileName));
    // The counter is mixed in so that two systems of the same file look different. It is raised
    // before use, so the first system multiplies by 1, not 0.
    system->rngState_ = fnv1a(plistFile) ^ (uint64_t(++g_creationCounter) * 0xD1B54A32D192ED03ull);
    // simulate() never lets the count pass maxParticles, so the vector does not reallocate after
    // this.
    system->particles_.reserve(size_t(system->effect_->maxParticles));
    // Prewarming runs the ordinary simulation, so it also uses up a finite duration: an effect of
    // 2 seconds prewarmed for 3 starts with its emitter already stopped. It calls simulate() and
    // not update(), which could try to remove the node.
    for (float t = 0; t < system->effect_->prewarmSeconds; t += kPrewarmStep) system->simulate(kPrewarmStep);
    return system;
}

ParticleSystem::~ParticleSystem() = default;

// Systems that already exist keep their generator state; only the seeds of later ones are
// affected.
void ParticleSystem::resetCreationCounter() { g_creationCounter = 0; }

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// No method sets active_ again, so a stopped system stays stopped.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

// Keeps the top 24 bits, as many as a float holds exactly. The largest result is therefore just
// below 1 and never rounds up to it.
float ParticleSystem::random01() { return float(nextRandom(rngState_) >> 40) / float(1u << 24); }

float ParticleSystem::randomMinus1To1() { return random01() * 2.0f - 1.0f; }

// Each particle takes its random numbers from the one generator in a fixed sequence. Adding,
// removing or reordering a draw changes every particle that follows, and with it the replay of a
// run.
void ParticleSystem::emitOne() {
    const ParticleEffect& e = *effect_;
    Particle p;
    p.timeToLive = std::max(0.0f, e.lifespan + e.lifespanVariance * randomMinus1To1());
    // A variance larger than the lifespan can leave no life at all. Such a particle is skipped,
    // which also keeps the divisions by life below from dividing by zero; simulate() still charges
    // its interval.
    if (p.timeToLive <= 0) return;
    p.position = Vec2(e.positionVariance.x * randomMinus1To1(), e.positionVariance.y * randomMinus1To1());
    const float angle = radians(e.angle + e.angleVariance * randomMinus1To1());
    const float speed = e.speed + e.speedVariance * randomMinus1To1();
    p.velocity = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);

    auto varied = [this](const Color4F& base, const Color4F& variance) {
        const float r = clamp01(base.r + variance.r * randomMinus1To1());
        const float g = clamp01(base.g + variance.g * randomMinus1To1());
        const float b = clamp01(base.b + variance.b * randomMinus1To1());
        const float a = clamp01(base.a + variance.a * randomMinus1To1());
        return Color4F{r, g, b, a};
    };
    const Color4F start = varied(e.startColor, e.startColorVariance);
    const Color4F end = varied(e.endColor, e.endColorVariance);
    const float life = p.timeToLive;
    p.color = start;
    // Rates are per second, so that the end value is reached as the life runs out: red going from
    // 1 to 0 over 2 seconds changes by -0.5 per second.
    p.colorDelta =
        Color4F{(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life};

    const float startSize = std::max(0.0f, e.startSize + e.startSizeVariance * randomMinus1To1());
    const float endSize = std::max(0.0f, e.endSize + e.endSizeVariance * randomMinus1To1());
    p.size = startSize;
    p.sizeDelta = (endSize - startSize) / life;
    p.spin = e.startSpin;
    p.spinDelta = (e.endSpin - e.startSpin) / life;
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    // Age and move the living; the dead are swapped out from the back, which
    // keeps the order deterministic.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            p = particles_.back();
            particles_.pop_back();
            // The index stays put, because the particle just moved into this place has not been
            // aged yet in this step.
            continue;
        }
        // Velocity changes before position, so gravity already acts on this step's movement.
        // Swapping the two lines would alter every path.
        p.velocity = p.velocity + effect_->gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.color = Color4F{p.color.r + p.colorDelta.r * dt, p.color.g + p.colorDelta.g * dt,
                          p.color.b + p.colorDelta.b * dt, p.color.a + p.colorDelta.a * dt};
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        p.spin += p.spinDelta * dt;
        ++i;
    }

    if (!active_) return;
    // Emission owed for the part of this step that lies inside the duration.
    const ParticleEffect& e = *effect_;
    const bool finite = e.duration >= 0;
    // With a duration of 1 second, 0.99 elapsed and a step of 1/60, only the remaining 0.01
    // seconds earn particles.
    const float emitting = finite ? std::clamp(e.duration - elapsed_, 0.0f, dt) : dt;
    elapsed_ += dt;
    // At 120 particles per second the interval is 1/120, so a step of 1/60 emits two. At 30 per
    // second the owed time builds up over two steps for each particle. New particles are added
    // after the ageing loop and first move in the next step.
    const float interval = 1.0f / e.emissionRate;
    emitCounter_ += emitting;
    while (emitCounter_ >= interval && particleCount() < e.maxParticles) {
        emitOne();
        emitCounter_ -= interval;
    }
    // A full system does not save up a burst for when places free up.
    emitCounter_ = std::min(emitCounter_, interval);
    // Comes after the loop, so the last stretch of the duration still emits what it earned.
    if (finite && elapsed_ >= e.duration) stopSystem();
}

void ParticleSystem::update(float dt) {
    simulate(dt);
    // An endless emitter gets here only after stopSystem(), since its duration never ends it.
    if (effect_->autoRemoveOnFinish && !active_ && particles_.empty() && getParent()) {
        const RefPtr<ParticleSystem> keepAlive(this);  // the parent may hold the last reference
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity) {
    if (particles_.empty() || displayedOpacity == 0) return;
    const float opacity = displayedOpacity / 255.0f;
    // A trimmed texture holds only the box of the image's visible texels:
    // each particle draws that box where it lies in the image, not the box
    // stretched over the whole image.
    const Size image = texture_->contentSize();
    // The edges become fractions of the full image. In an image 100 wide with columns 25 to 75
    // kept, left is 0.25 and right 0.75, and a particle of size 40 spans -10 to 10 instead of -20
    // to 20.
    const Rect kept = texture_->trimmedRect();
    const float left = kept.minX() / image.width, right = kept.maxX() / image.width;
    const float top = kept.minY() / image.height, bottom = kept.maxY() / image.height;
    quads_.clear();
    for (const Particle& p : particles_) {
        // Colours are multiplied by alpha before rounding, as premultiplied blending expects: red
        // 0.5 at alpha 0.5 is 0.25, stored as 64. The stepped colour is not clamped in simulate(),
        // so it is clamped here.
        const float alpha = clamp01(p.color.a) * opacity;
        const uint8_t r = toByte(p.color.r * alpha), g = toByte(p.color.g * alpha), b = toByte(p.color.b * alpha);
        const uint8_t a = toByte(alpha);
        const float half = p.size * 0.5f;
        const float x0 = -half + p.size * left, x1 = -half + p.size * right;
        // Image rows count downwards while y grows upwards, hence the subtraction.
        const float yTop = half - p.size * top, yBottom = half - p.size * bottom;
        const float c = std::cos(radians(p.spin)), s = std::sin(radians(p.spin));
        // The offsets are measured from the centre of the whole image, so a trimmed particle spins
        // about that point and not about the middle of its kept box. The node's transform comes
        // last, and the vertices are already in world space.
        auto corner = [&](float dx, float dy, float u, float v) {
            const Vec2 local(p.position.x + dx * c - dy * s, p.position.y + dx * s + dy * c);
            const Vec2 w = world.apply(local);
            return Vertex{w.x, w.y, 0, r, g, b, a, u, v};
        };
        // Image rows run top to bottom, so the top edge samples v = 0.
        quads_.push_back(
            Quad{corner(x0, yBottom, 0, 1), corner(x1, yBottom, 1, 1), corner(x0, yTop, 0, 0), corner(x1, yTop, 1, 0)});
    }
    const BlendFunc blend = effect_->blendAdditive ? BlendFunc::kAdditive : BlendFunc::kPremultiplied;
    // The quads and the command are members, so the pointers handed over outlive this call. The
    // next draw refills the same buffer.
    command_.init(getGlobalZOrder(), texture_.get(), ShaderProgram::standardSprite(), blend, quads_.data(),
                  quads_.size());
    renderer.addCommand(&command_);
}

}  // namespace eng
