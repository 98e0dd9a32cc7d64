#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/Values.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

namespace engine {

// A particle effect described by a property list. Particles live in the system's own
// coordinates, start around its origin and fly under gravity; each is drawn as a square of its
// texture, tinted by its colour. Numbers drawn for the particles come from the system's own
// generator, seeded from the file name, so an effect plays the same way every time.
//
// Keys (numbers; [defaults]):
//   "duration"                 seconds of emission, -1 = forever [-1]
//   "maxParticles"             particles alive at once [0: an empty system]
//   "emissionRate"             particles per second [maxParticles / particleLifespan]
//   "particleLifespan", "particleLifespanVariance"              seconds [1, 0]
//   "speed", "speedVariance"                                    units per second [0, 0]
//   "angle", "angleVariance"   degrees; 0 points right, 90 up [0, 0]
//   "gravityx", "gravityy"     units per second squared [0, 0]
//   "startParticleSize", "startParticleSizeVariance"            units [0, 0]
//   "finishParticleSize", "finishParticleSizeVariance"          units; -1 keeps the start size [-1, 0]
//   "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
//   "finishColorRed", ... "finishColorAlpha"   0 to 1, each with a "...Variance" key
//                              [start colours 1, finish colours those of the start, variances 0]
//   "sourcePositionVariancex", "sourcePositionVariancey"       half-size of the emission area [0, 0]
//   "textureFileName"          the particle image, through the texture cache [none: nothing drawn]
//   "blendAdditive"            1 draws with additive blending [0]
// A value v with variance w is drawn uniformly from [v - w, v + w].
class ParticleSystem : public Node {
  public:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        Color4F color;
        Color4F colorPerSecond;
        float size = 0;
        float sizePerSecond = 0;
        float timeToLive = 0;
    };

    // Never null for a readable or unreadable file alike: a missing or malformed file gives an
    // empty system that is finished at once (logged once per file).
    static ParticleSystem* create(const std::string& plistFile);
    bool initWithFile(const std::string& plistFile);
    // `name` seeds the generator and names the effect in log lines.
    bool initWithDictionary(const Dictionary& dictionary, const std::string& name);

    // Removes the system from its parent once emission is over and the last particle has died.
    void setAutoRemoveOnFinish(bool autoRemove) { m_autoRemoveOnFinish = autoRemove; }
    [[nodiscard]] bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }
    // Emitting (the duration has not run out and the system was not stopped).
    [[nodiscard]] bool isActive() const { return m_active; }
    // Stops emitting; living particles play out.
    void stopSystem();
    // Drops every particle and starts emitting from the beginning.
    void resetSystem();
    [[nodiscard]] std::size_t getParticleCount() const { return m_particles.size(); }
    [[nodiscard]] const std::vector<Particle>& getParticles() const { return m_particles; }
    [[nodiscard]] std::size_t getTotalParticles() const { return m_maxParticles; }
    [[nodiscard]] float getDuration() const { return m_duration; }
    [[nodiscard]] float getEmissionRate() const { return m_emissionRate; }

    void setBlendAdditive(bool additive) { m_blendAdditive = additive; }
    [[nodiscard]] bool isBlendAdditive() const { return m_blendAdditive; }
    void setTexture(Texture* texture) { m_texture.reset(texture); }
    [[nodiscard]] Texture* getTexture() const { return m_texture.get(); }
    void setRandomSeed(std::uint64_t seed) { m_randomState = seed; }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    static constexpr float kDurationInfinity = -1.0f;

  private:
    struct Range {
        float value = 0;
        float variance = 0;
    };
    struct ColorRange {
        Range r, g, b, a;
    };

    void readSettings(const Dictionary& dictionary);
    void emitParticle();
    void advanceParticles(float dt);
    [[nodiscard]] float nextUnit();  // uniform in [-1, 1)
    [[nodiscard]] float sample(const Range& range) { return range.value + range.variance * nextUnit(); }
    [[nodiscard]] Color4F sample(const ColorRange& range);

    // Settings read from the file.
    float m_duration = kDurationInfinity;
    std::size_t m_maxParticles = 0;
    float m_emissionRate = 0;
    Range m_life{1, 0};
    Range m_speed;
    Range m_angle;
    Vec2 m_gravity;
    Range m_startSize;
    Range m_finishSize{-1, 0};
    ColorRange m_startColor;
    ColorRange m_finishColor;
    Vec2 m_sourceVariance;
    bool m_blendAdditive = false;
    RefPtr<Texture> m_texture;

    // Running state.
    std::vector<Particle> m_particles;
    double m_elapsed = 0;
    double m_emitCounter = 0;
    bool m_active = false;
    bool m_autoRemoveOnFinish = false;
    std::uint64_t m_randomState = 0;
};

}  // namespace engine
