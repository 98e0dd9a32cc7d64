/*
 * Simulates and draws a particle effect described by a dictionary. Loading seeds a private random
 * sequence, reads the settings, schedules update() and then starts emission, which depends on
 * those settings. Each update emits while the system is active, then ages and moves the live
 * particles, and may finally take the node off its parent. Rates of change for size and colour are
 * fixed at emission, so a step only has to add them. Particles live in the node's own space and
 * follow it when it moves.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/scene/Renderer.h"
#include "engine/services/FileUtils.h"
#include "engine/services/TextureCache.h"

namespace engine {
namespace {

// Frames of 1/60 s do not add up exactly to whole emission periods in binary.
constexpr double kTimeEpsilon = 1e-6;

std::uint64_t seedFromName(const std::string& name) {
    // The seed depends only on the name, so a given effect plays the same random sequence each
    // time it is loaded.
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const unsigned char c : name) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

std::uint8_t toByte(float unit) {
    // The clamp absorbs colours that rounding has pushed slightly outside 0 to 1 and keeps the
    // cast in range; 0.5 gives 127.5, which rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255));
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    if (!system->initWithFile(plistFile)) {
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    // A missing or malformed file reads as an empty dictionary; FileUtils has logged it.
    const Dictionary* dictionary = FileUtils::getInstance().createDictionaryWithContentsOfFile(plistFile);
    return initWithDictionary(*dictionary, plistFile);
}

bool ParticleSystem::initWithDictionary(const Dictionary& dictionary, const std::string& name) {
    if (!Node::init()) {
        return false;
    }
    m_randomState = seedFromName(name);
    readSettings(dictionary);
    // An empty dictionary is left out because its failed load has been logged already.
    if (m_maxParticles == 0 && dictionary.count() != 0) {
        Log::once("ParticleSystem:empty:" + name,
                  formatString("ParticleSystem: \"%s\" has no particles (maxParticles)", name.c_str()));
    }
    scheduleUpdate();
    // Must follow readSettings(), whose particle limit, rate and duration decide whether emission
    // starts. The random state is not reseeded, so a later reset continues the sequence.
    resetSystem();
    return true;
}

void ParticleSystem::readSettings(const Dictionary& d) {
    // Reads a pair such as "speed" and "speedVariance"; each missing key takes its own fallback.
    const auto range = [&d](const std::string& key, Range fallback) {
        return Range{d.floatForKey(key, fallback.value), d.floatForKey(key + "Variance", fallback.variance)};
    };
    const auto colorRange = [&range](const std::string& prefix, const ColorRange& fallback) {
        return ColorRange{range(prefix + "Red", fallback.r), range(prefix + "Green", fallback.g),
                          range(prefix + "Blue", fallback.b), range(prefix + "Alpha", fallback.a)};
    };
    // A negative duration never expires in update(), while zero keeps resetSystem() from starting
    // emission at all.
    m_duration = d.floatForKey("duration", kDurationInfinity);
    // Negative counts become 0 before the cast, which would otherwise turn -1 into a huge size for
    // reserve().
    m_maxParticles = static_cast<std::size_t>(std::max(0, d.intForKey("maxParticles", 0)));
    m_life = range("particleLifespan", {1, 0});
    m_emissionRate = d.floatForKey("emissionRate", 0);
    if (m_emissionRate <= 0 && m_life.value > 0) {
        // Without a given rate, emission is spread over one lifespan: 100 particles living 2
        // seconds give 50 per second, which just sustains the limit.
        m_emissionRate = static_cast<float>(m_maxParticles) / m_life.value;
    }
    m_speed = range("speed", {});
    m_angle = range("angle", {});
    m_gravity = {d.floatForKey("gravityx", 0), d.floatForKey("gravityy", 0)};
    m_startSize = range("startParticleSize", {});
    // The fallback of -1 marks the finish size as absent, and emitParticle() then keeps the start
    // size.
    m_finishSize = range("finishParticleSize", {-1, 0});
    m_startColor = colorRange("startColor", ColorRange{{1, 0}, {1, 0}, {1, 0}, {1, 0}});
    // Unless the file says otherwise, particles keep their colour.
    const auto& s = m_startColor;
    m_finishColor =
        colorRange("finishColor", ColorRange{{s.r.value, 0}, {s.g.value, 0}, {s.b.value, 0}, {s.a.value, 0}});
    m_sourceVariance = {d.floatForKey("sourcePositionVariancex", 0),
                        d.floatForKey("sourcePositionVariancey", 0)};
    m_blendAdditive = d.intForKey("blendAdditive", 0) != 0;
    const std::string textureFile = d.stringForKey("textureFileName");
    // A missing image is logged by the cache; the effect then runs without drawing.
    m_texture.reset(textureFile.empty() ? nullptr : TextureCache::getInstance().addImage(textureFile));
}

void ParticleSystem::stopSystem() {
    // Only emission ends here; live particles play on in update() until their time runs out.
    m_active = false;
    m_emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    m_particles.clear();
    m_particles.reserve(m_maxParticles);
    m_elapsed = 0;
    m_emitCounter = 0;
    m_active = m_maxParticles > 0 && m_emissionRate > 0 && m_duration != 0;
}

float ParticleSystem::nextUnit() {
    // splitmix64: small, fast, and good enough for the look of an effect.
    std::uint64_t z = (m_randomState += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 53 bits scaled by 2^-52 lie from 0 to just under 2, so the result runs from -1
    // towards 1, which rounding to float can reach.
    return static_cast<float>(static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0);
}

Color4F ParticleSystem::sample(const ColorRange& range) {
    const auto unit = [this](const Range& r) { return std::clamp(sample(r), 0.0f, 1.0f); };
    // Channels are sampled in a fixed order; changing it would alter the look of every seeded
    // effect.
    const float red = unit(range.r);
    const float green = unit(range.g);
    const float blue = unit(range.b);
    return {red, green, blue, unit(range.a)};
}

void ParticleSystem::emitParticle() {
    Particle p;
    p.timeToLive = std::max(0.0f, sample(m_life));
    p.position = {m_sourceVariance.x * nextUnit(), m_sourceVariance.y * nextUnit()};
    const float radians = sample(m_angle) * std::numbers::pi_v<float> / 180.0f;
    const float speed = sample(m_speed);
    p.velocity = {std::cos(radians) * speed, std::sin(radians) * speed};
    p.size = std::max(0.0f, sample(m_startSize));
    // A negative finish size takes no random number, so it also shifts the values drawn for the
    // colours.
    const float finishSize = m_finishSize.value < 0 ? p.size : std::max(0.0f, sample(m_finishSize));
    const Color4F start = sample(m_startColor);
    const Color4F finish = sample(m_finishColor);
    p.color = start;
    // A zero lifespan has no rate of change, and the next advanceParticles() discards such a
    // particle. Otherwise growing from 10 to 30 over 2 seconds gives 10 per second.
    if (p.timeToLive > 0) {
        const float perSecond = 1.0f / p.timeToLive;
        p.sizePerSecond = (finishSize - p.size) * perSecond;
        p.colorPerSecond = {(finish.r - start.r) * perSecond, (finish.g - start.g) * perSecond,
                            (finish.b - start.b) * perSecond, (finish.a - start.a) * perSecond};
    }
    m_particles.push_back(p);
}

void ParticleSystem::advanceParticles(float dt) {
    for (std::size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order does not matter for additive or same-texture particles: swap the last one in.
            p = m_particles.back();
            m_particles.pop_back();
            // The index stays put so that the particle moved into this slot gets its own step.
            continue;
        }
        // Velocity changes before position: from rest, a gravity of -10 over 0.1 seconds gives
        // velocity -1 and a move of -0.1 within the same step.
        p.velocity += m_gravity * dt;
        p.position += p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.sizePerSecond * dt);
        p.color = {p.color.r + p.colorPerSecond.r * dt, p.color.g + p.colorPerSecond.g * dt,
                   p.color.b + p.colorPerSecond.b * dt, p.color.a + p.colorPerSecond.a * dt};
        ++i;
    }
}

void ParticleSystem::update(float dt) {
    if (m_active) {
        // The division is sound because resetSystem() activates only with a positive rate.
        const double period = 1.0 / m_emissionRate;
        // Time does not build up while the system is full, so freed slots are not refilled in a
        // sudden burst.
        if (m_particles.size() < m_maxParticles) {
            m_emitCounter += dt;
        }
        // The remainder carries over: at 100 per second, a 0.025 second frame emits two and keeps
        // 0.005, so the next such frame emits three.
        while (m_particles.size() < m_maxParticles && m_emitCounter + kTimeEpsilon >= period) {
            emitParticle();
            m_emitCounter -= period;
        }
        m_elapsed += dt;
        // Checked after emission, so the final frame still releases the particles it is due.
        if (m_duration >= 0 && m_elapsed + kTimeEpsilon >= m_duration) {
            stopSystem();
        }
    }
    // Runs after emission has stopped too, and gives newly emitted particles the full frame's
    // step.
    advanceParticles(dt);
    // A system that never became active also passes this test, on its first update.
    if (!m_active && m_particles.empty() && m_autoRemoveOnFinish && getParent()) {
        removeFromParent();  // may destroy this system: nothing may follow
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture) {
        return;
    }
    const Size textureSize = m_texture->getContentSize();
    TexturedQuad quad;
    quad.texture = m_texture.get();
    quad.source = {0, 0, textureSize.width, textureSize.height};
    quad.blend = m_blendAdditive ? BlendMode::Additive : BlendMode::Normal;
    for (const Particle& p : m_particles) {
        const float half = p.size / 2;
        AffineTransform place;
        // Half the size is subtracted to centre the quad: a particle of size 20 at (50, 50) has
        // its corner at (40, 40).
        place.tx = p.position.x - half;
        place.ty = p.position.y - half;
        quad.size = {p.size, p.size};
        quad.transform = nodeToWorld * place;
        quad.color = {toByte(p.color.r), toByte(p.color.g), toByte(p.color.b)};
        quad.opacity = toByte(p.color.a);
        renderer.drawQuad(quad);
    }
}

}  // namespace engine
