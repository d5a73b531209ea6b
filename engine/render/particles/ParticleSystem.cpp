/*
 * Turns particle descriptions into running emitters and draws each system as one batch of quads. A
 * property list goes through ParticleConfig::read to initWithConfig, with the texture taken from a
 * named file or from embedded base64 data. After that update() emits, ages and moves the
 * particles, and draw() only reads them and rebuilds the quads. The random values come from one
 * generator, so the order of the calls in emit() decides what a given seed produces.
 */
#include "engine/render/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <zlib.h>

#include "engine/base/Log.h"
#include "engine/base/Numeric.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace eng {
namespace {
constexpr const char* kTag = "particles";
constexpr int kMaxParticlesLimit = 16384;  // one batch; a file asking for more is clamped
constexpr uint32_t kDefaultSeed = 0x5EED;

// Gathers six bits per character and puts out a byte once eight are waiting. For "TWFu", T (19)
// and W (22) make 1238; shifted right by 4 that is 77, the letter M, and four bits wait for the
// next character. Bits left over at the end are dropped.
std::vector<uint8_t> decodeBase64(const std::string& text) {
    std::vector<uint8_t> out;
    uint32_t buffer = 0;
    int bits = 0;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
        else if (ch == '+') v = 62;
        else if (ch == '/') v = 63;
        else continue;  // whitespace, padding
        buffer = (buffer << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// gzip (RFC 1952) or zlib (RFC 1950) stream to bytes; empty on any error or
// when it would inflate past the largest picture a texture may hold.
std::vector<uint8_t> inflateStream(const std::vector<uint8_t>& in) {
    constexpr size_t kMaxInflated = size_t(Image::kMaxDimension) * Image::kMaxDimension * 4 / 16;
    std::vector<uint8_t> out;
    if (in.empty() || in.size() > UINT32_MAX) return out;
    z_stream stream{};
    // 15 + 32: either header, found by the stream itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return out;
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    uint8_t chunk[16 * 1024];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        if (out.size() > kMaxInflated) {
            status = Z_MEM_ERROR;
            break;
        }
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) status = Z_DATA_ERROR;  // truncated
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) out.clear();
    return out;
}

// A value that is not a scalar, or is infinite or NaN, gives the fallback, so one bad entry cannot
// spread NaN through the simulation.
float f(const PlistValue& d, const char* key, float fallback = 0.0f) {
    const PlistValue& v = d[key];
    if (!v.isScalar()) return fallback;
    float value = v.asFloat();
    return std::isfinite(value) ? value : fallback;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

// On success every field is overwritten, so an absent key takes the fallback used here and not the
// struct's own default: a missing angle becomes 0, not 90. An unusable maxParticles returns before
// the other fields are set, so a config that failed must not be used.
bool ParticleConfig::read(const PlistValue& d, const std::string& nameForLog) {
    if (!d.isDictionary() || !d.contains("maxParticles")) {
        ENG_LOGW(kTag, "'%s' is not a particle description", nameForLog.c_str());
        return false;
    }
    maxParticles = checkedCast<int>(f(d, "maxParticles"), "maxParticles");
    if (maxParticles <= 0) {
        ENG_LOGW(kTag, "'%s': maxParticles must be positive", nameForLog.c_str());
        return false;
    }
    if (maxParticles > kMaxParticlesLimit) {
        ENG_LOGW(kTag, "'%s': maxParticles %d clamped to %d", nameForLog.c_str(), maxParticles, kMaxParticlesLimit);
        maxParticles = kMaxParticlesLimit;
    }
    duration = f(d, "duration", -1.0f);
    mode = checkedCast<int>(f(d, "emitterType"), "emitterType") == 1 ? Mode::Radius : Mode::Gravity;
    angle = f(d, "angle");
    angleVariance = f(d, "angleVariance");
    speed = f(d, "speed");
    speedVariance = f(d, "speedVariance");
    gravity = {f(d, "gravityx"), f(d, "gravityy")};
    radialAccel = f(d, "radialAcceleration");
    radialAccelVariance = f(d, "radialAccelVariance");
    tangentialAccel = f(d, "tangentialAcceleration");
    tangentialAccelVariance = f(d, "tangentialAccelVariance");
    sourcePositionVariance = {f(d, "sourcePositionVariancex"), f(d, "sourcePositionVariancey")};
    life = std::max(0.0f, f(d, "particleLifespan"));
    lifeVariance = f(d, "particleLifespanVariance");
    startSize = f(d, "startParticleSize");
    startSizeVariance = f(d, "startParticleSizeVariance");
    // emit() takes the fallback of -1, like other negative values, to mean no change of size.
    endSize = f(d, "finishParticleSize", -1.0f);
    endSizeVariance = f(d, "finishParticleSizeVariance");
    startSpin = f(d, "rotationStart");
    startSpinVariance = f(d, "rotationStartVariance");
    endSpin = f(d, "rotationEnd");
    endSpinVariance = f(d, "rotationEndVariance");
    auto color = [&](const char* prefix) {
        std::string p(prefix);
        return Color4F{f(d, (p + "Red").c_str()), f(d, (p + "Green").c_str()), f(d, (p + "Blue").c_str()),
                       f(d, (p + "Alpha").c_str())};
    };
    startColor = color("startColor");
    startColorVariance = color("startColorVariance");
    endColor = color("finishColor");
    endColorVariance = color("finishColorVariance");
    // A negative factor reads as 0xFFFFFFFF, which no blend factor is, so the pair is refused below.
    auto factor = [&](const char* key, float fallback) {
        const float value = f(d, key, fallback);
        return value < 0 ? UINT32_MAX : checkedCast<uint32_t>(value, key);
    };
    uint32_t src = factor("blendFuncSource", 1), dst = factor("blendFuncDestination", 771);
    if (BlendFunc::isValidFactor(src) && BlendFunc::isValidFactor(dst)) {
        blend = {src, dst};
    } else {
        ENG_LOGW(kTag, "'%s': blend (%u, %u) is not a GL blend pair; using (1, 771)", nameForLog.c_str(), src, dst);
        blend = BlendFunc::premultiplied();
    }
    maxRadius = f(d, "maxRadius");
    maxRadiusVariance = f(d, "maxRadiusVariance");
    minRadius = f(d, "minRadius");
    rotatePerSecond = f(d, "rotatePerSecond");
    rotatePerSecondVariance = f(d, "rotatePerSecondVariance");
    textureFile = d["textureFileName"].asString();
    textureImageData = d["textureImageData"].asString();
    return true;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    if (system->initWithFile(plistFile)) return static_cast<ParticleSystem*>(system->autorelease());
    delete system;
    return nullptr;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    auto* system = new ParticleSystem();
    if (system->initWithConfig(config, texture)) return static_cast<ParticleSystem*>(system->autorelease());
    delete system;
    return nullptr;
}

ParticleSystem::ParticleSystem() : _rng(kDefaultSeed) { _anchorPoint = {0.5f, 0.5f}; }

// Tries the named texture file first, then the embedded data if the file is missing or did not
// load. Finding neither is not a failure; only a description that read() refuses is.
bool ParticleSystem::initWithFile(const std::string& plistFile) {
    std::string path = FileUtils::instance().fullPathForFilename(plistFile);
    PlistValue root = readPlistFile(path);
    ParticleConfig config;
    if (!config.read(root, plistFile)) return false;
    Texture2D* texture = nullptr;
    if (!config.textureFile.empty()) {
        std::string file = config.textureFile[0] == '/' ? config.textureFile : folderOf(path) + config.textureFile;
        if (FileUtils::instance().exists(file)) texture = TextureCache::instance().addImage(file);
    }
    if (!texture && !config.textureImageData.empty()) {
        // Keyed by the full path of the list, so a second system from the same file finds the
        // texture in the cache and skips decoding and inflating.
        std::string key = path + "#textureImageData";
        texture = TextureCache::instance().textureForKey(key);
        if (!texture) {
            std::vector<uint8_t> png = inflateStream(decodeBase64(config.textureImageData));
            if (png.empty()) {
                ENG_LOGW(kTag, "'%s': embedded texture data unreadable", plistFile.c_str());
            } else if (Image* image = Image::createWithData(png.data(), png.size(), key)) {
                texture = TextureCache::instance().addImage(image, key);
            }  // else the decoder logged it
        }
    }
    if (!texture) ENG_LOGD(kTag, "'%s': no texture; particles draw as squares", plistFile.c_str());
    return initWithConfig(config, texture);
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, Texture2D* texture) {
    if (config.maxParticles <= 0) return false;
    _config = config;
    _config.maxParticles = std::min(_config.maxParticles, kMaxParticlesLimit);
    _texture = texture;
    // A count of 100 with a life of 2 seconds gives 50 particles a second, which keeps the system
    // about full. A life of 0 gives a rate of 0, and update() then emits nothing.
    _emissionRate = _config.life > 0 ? float(_config.maxParticles) / _config.life : 0.0f;
    _particles.reserve(size_t(_config.maxParticles));
    _quads.reserve(size_t(_config.maxParticles));
    scheduleUpdate();
    return true;
}

float ParticleSystem::random11() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(_rng); }

// The generator is not reseeded, so a second run differs from the first unless setSeed() is called
// before it. Clearing _removed lets auto-remove work again.
void ParticleSystem::resetSystem() {
    _particles.clear();
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _removed = false;
}

void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _config.duration;
    _emitCounter = 0;
}

// Each random11() call advances the generator, so adding, dropping or reordering one changes the
// values that follow it for the same seed.
void ParticleSystem::emit() {
    const ParticleConfig& c = _config;
    Particle p{};
    p.timeToLive = std::max(0.0f, c.life + c.lifeVariance * random11());
    p.origin = _position;
    p.pos = {c.sourcePositionVariance.x * random11(), c.sourcePositionVariance.y * random11()};
    auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    Color4F start{clamp01(c.startColor.r + c.startColorVariance.r * random11()),
                  clamp01(c.startColor.g + c.startColorVariance.g * random11()),
                  clamp01(c.startColor.b + c.startColorVariance.b * random11()),
                  clamp01(c.startColor.a + c.startColorVariance.a * random11())};
    Color4F end{clamp01(c.endColor.r + c.endColorVariance.r * random11()),
                clamp01(c.endColor.g + c.endColorVariance.g * random11()),
                clamp01(c.endColor.b + c.endColorVariance.b * random11()),
                clamp01(c.endColor.a + c.endColorVariance.a * random11())};
    p.color = start;
    // A lifetime of 0 would divide by zero in the rates below. Using 1 instead has no visible
    // effect, because update() removes such a particle in the same call that emitted it.
    const float ttl = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.deltaColor = {(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl, (end.a - start.a) / ttl};
    float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * random11());
    p.size = startSize;
    // A finish size of -1 keeps the start size.
    float endSize = c.endSize < 0 ? startSize : std::max(0.0f, c.endSize + c.endSizeVariance * random11());
    p.deltaSize = (endSize - startSize) / ttl;
    float startSpin = c.startSpin + c.startSpinVariance * random11();
    float endSpin = c.endSpin + c.endSpinVariance * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / ttl;
    float a = degreesToRadians(c.angle + c.angleVariance * random11());
    if (c.mode == ParticleConfig::Mode::Gravity) {
        float s = c.speed + c.speedVariance * random11();
        p.dir = {std::cos(a) * s, std::sin(a) * s};
        p.radialAccel = c.radialAccel + c.radialAccelVariance * random11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * random11();
    } else {
        float startRadius = c.maxRadius + c.maxRadiusVariance * random11();
        p.radius = startRadius;
        // The radius reaches minRadius as the life ends: from 100 to 20 in 2 seconds is -40 a
        // second.
        p.deltaRadius = (c.minRadius - startRadius) / ttl;
        p.angle = a;
        // The field holds radians per second despite its name, since update() adds it to an angle
        // in radians.
        p.degreesPerSecond = degreesToRadians(c.rotatePerSecond + c.rotatePerSecondVariance * random11());
    }
    _particles.push_back(p);
}

// Emits first and then ages everything, so a new particle already moves and loses dt of its life
// in the call that made it. With a rate of 50 the interval is 0.02: a dt of 0.05 emits two
// particles and leaves 0.01 in _emitCounter for the next call, so the rate does not hang on the
// frame rate.
void ParticleSystem::update(float dt) {
    if (_active && _emissionRate > 0) {
        const float interval = 1.0f / _emissionRate;
        // Time gathers only while there is room. Otherwise a full system would save up time and
        // release it as a burst once particles die.
        if (_particles.size() < size_t(_config.maxParticles)) _emitCounter += dt;
        while (_particles.size() < size_t(_config.maxParticles) && _emitCounter > interval) {
            emit();
            _emitCounter -= interval;
        }
        _elapsed += dt;
        if (_config.duration >= 0 && _elapsed >= _config.duration) stopSystem();
    }
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, and i stays put because the one moved here has not
            // been aged yet. Removal is cheap this way, but the list, and so the drawing order,
            // does not stay in order of birth.
            _particles[i] = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (_config.mode == ParticleConfig::Mode::Gravity) {
            // The radial axis points from the emission point to the particle, so a negative
            // radialAccel pulls it back. The tangential axis is the radial one turned by 90
            // degrees.
            Vec2 radial = p.pos.normalized();
            Vec2 tangential{-radial.y, radial.x};
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _config.gravity;
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is worked out anew from angle and radius, replacing the random offset
            // from emit(). It lies opposite the angle: angle 0 and radius 50 give (-50, 0).
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    if (_autoRemove && !_active && _particles.empty() && !_removed && _parent) {
        // The flag is set first because removal may drop the last reference to this object. Keep
        // this the final step, and touch no member after it.
        _removed = true;
        removeFromParent(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (_particles.empty()) return;
    // Particles live in the parent's space; the emitter's linear part (scale,
    // rotation) still applies to their offsets.
    const AffineTransform& toParent = getNodeToParentTransform();
    // nodeToWorld is the parent's transform times toParent, so multiplying by the inverse takes
    // the node's own part back out.
    const AffineTransform parentToWorld = nodeToWorld * toParent.inverse();
    AffineTransform linear = toParent;
    // The translation goes because p.origin already holds the emission point in the parent's
    // space; keeping it would add the emitter's position a second time.
    linear.tx = linear.ty = 0;
    const bool premultiplied = !_texture || _texture->hasPremultipliedAlpha();
    const float nodeAlpha = _opacity / 255.0f;
    const Color4F tint{_color.r / 255.0f, _color.g / 255.0f, _color.b / 255.0f, 1.0f};
    _quads.clear();
    for (const Particle& p : _particles) {
        auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        float a = std::clamp(p.color.a, 0.0f, 1.0f) * nodeAlpha;
        // With premultiplied alpha the colour is scaled too: red 1 at alpha 0.5 is stored as 128,
        // while a texture with straight alpha gets 255.
        float k = premultiplied ? a : 1.0f;
        uint8_t r = byte(p.color.r * tint.r * k), g = byte(p.color.g * tint.g * k), b = byte(p.color.b * tint.b * k);
        uint8_t al = byte(a);
        const float half = p.size * 0.5f;
        const float rad = -degreesToRadians(p.rotation);  // clockwise-positive
        const float cs = std::cos(rad), sn = std::sin(rad);
        const Vec2 corners[4] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
        // Same corner order as vs below. v is 1 at the bottom and 0 at the top, so the image's
        // first row lands at the top.
        const float uvs[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        Quad q;
        Vertex* vs[4] = {&q.bl, &q.br, &q.tl, &q.tr};
        for (int i = 0; i < 4; ++i) {
            Vec2 local{p.pos.x + corners[i].x * cs - corners[i].y * sn, p.pos.y + corners[i].x * sn + corners[i].y * cs};
            Vec2 world = parentToWorld.apply(p.origin + linear.applyVector(local));
            *vs[i] = Vertex{world.x, world.y, r, g, b, al, uvs[i][0], uvs[i][1]};
        }
        _quads.push_back(q);
    }
    renderer.drawQuads(_texture.get(), _config.blend, _quads.data(), _quads.size());
}

}  // namespace eng
