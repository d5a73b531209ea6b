// Particle systems configured by particle-designer property lists.
//
// Keys read (all numbers; absent keys are 0): maxParticles, duration (-1:
// forever), emitterType (0 gravity, 1 radius), angle, angleVariance, speed,
// speedVariance, gravityx, gravityy, radialAcceleration, radialAccelVariance,
// tangentialAcceleration, tangentialAccelVariance, sourcePositionVariancex/y,
// particleLifespan, particleLifespanVariance, start/finishParticleSize(
// Variance), rotationStart/End(Variance), start/finishColor{Red,Green,Blue,
// Alpha} and their ...Variance... keys, blendFuncSource/Destination (GL
// numbers, applied exactly), maxRadius, maxRadiusVariance, minRadius,
// rotatePerSecond(Variance); textureFileName is relative to the file's folder,
// and textureImageData (base64 of a gzip or zlib stream of a PNG) is used
// when that file cannot be loaded. Without any texture particles draw as
// untextured squares. The emission rate is maxParticles / particleLifespan.
//
// Particles are emitted at the emitter's position and then live in its
// parent's space: later moves of the emitter do not drag them, while the
// emitter's own scale and rotation still shape them. The simulation runs as
// the node's per-frame update with a seedable random source (a fixed seed by
// default, so headless runs repeat exactly). With auto-remove set, the system
// removes itself from its parent (with cleanup) once its duration has passed
// and no particle is alive. The node's colour and opacity tint the particles.
// A missing or malformed file gives one log line and a null system.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/math/Color.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"

namespace eng {

class PlistValue;

struct ParticleConfig {
    enum class Mode { Gravity = 0, Radius = 1 };
    int maxParticles = 100;
    float duration = -1.0f;
    Mode mode = Mode::Gravity;
    float angle = 90, angleVariance = 0;
    float speed = 0, speedVariance = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    Vec2 sourcePositionVariance;
    float life = 1, lifeVariance = 0;
    float startSize = 10, startSizeVariance = 0, endSize = 10, endSizeVariance = 0;
    float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 1}, endColorVariance{0, 0, 0, 0};
    BlendFunc blend = BlendFunc::premultiplied();
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    std::string textureFile;       // as written in the file
    std::string textureImageData;  // base64, may be empty

    // False (with a log line) when the dictionary is not a particle description.
    bool read(const PlistValue& dict, const std::string& nameForLog);
};

class ParticleSystem : public Node {
public:
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture2D* texture);
    ParticleSystem();
    bool initWithFile(const std::string& plistFile);
    bool initWithConfig(const ParticleConfig& config, Texture2D* texture);

    void setSeed(uint32_t seed) { _rng.seed(seed); }
    void resetSystem();
    void stopSystem();
    bool isActive() const { return _active; }
    size_t getParticleCount() const { return _particles.size(); }
    float getDuration() const { return _config.duration; }
    void setDuration(float d) { _config.duration = d; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    bool isAutoRemoveOnFinish() const { return _autoRemove; }
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemove = autoRemove; }
    const ParticleConfig& getConfig() const { return _config; }
    BlendFunc getBlendFunc() const { return _config.blend; }
    void setBlendFunc(const BlendFunc& blend) { _config.blend = blend; }
    Texture2D* getTexture() const { return _texture.get(); }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    struct Particle {
        Vec2 origin;  // emission point, parent space
        Vec2 pos;     // offset from origin, emitter space
        Vec2 dir;
        float radialAccel, tangentialAccel;
        float angle, degreesPerSecond, radius, deltaRadius;
        Color4F color, deltaColor;
        float size, deltaSize, rotation, deltaRotation;
        float timeToLive;
    };
    float random11();
    void emit();

    ParticleConfig _config;
    RefPtr<Texture2D> _texture;
    std::mt19937 _rng;
    std::vector<Particle> _particles;
    std::vector<Quad> _quads;
    float _emissionRate = 0;
    float _emitCounter = 0;
    float _elapsed = 0;
    bool _active = true;
    bool _autoRemove = false;
    bool _removed = false;
};

}  // namespace eng
