/*
 * Simulates and draws a particle emitter, set up from built-in presets or from a property-list
 * file. The factories fill in base values and variances, from which emit() rolls the start values
 * and per-second changes of a new particle. Once in the running tree, the emitter is stepped by
 * update(), which emits, checks the duration, then ages and moves the particles. draw() reads the
 * resulting pool and issues one textured quad per visible particle. Birth points are kept in world
 * space and offsets in the emitter's space, so a moving emitter leaves its older particles behind.
 */
#include "engine/particle_system.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/image.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/renderer.h"
#include "engine/file_system.h"
#include "engine/runtime.h"
#include "engine/texture.h"

namespace engine {
namespace {

constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// An embedded texture is a PNG, usually gzip-compressed; the inflated size is capped so that a
// damaged or hostile file cannot make us allocate without bound.
constexpr std::size_t kMaxInflatedTexture = std::size_t(64) << 20;

// Inflates in 16 KiB steps and returns the whole output. On failure it returns nullopt with the
// reason in error, which ends up in the caller's diagnostic. Once inflateInit2 has succeeded, each
// way out must call inflateEnd, or zlib's internal state leaks.
std::optional<std::vector<unsigned char>> inflateTexture(const std::vector<unsigned char>& packed, std::string& error) {
    z_stream stream{};
    // 15 + 32: accept both gzip and zlib headers.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        error = "the decompressor cannot start";
        return std::nullopt;
    }
    std::vector<unsigned char> out;
    unsigned char chunk[16384];
    // zlib declares next_in without const by default but does not write to the input, so the cast
    // is sound.
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = uInt(packed.size());
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        // The input is given whole at the start, so Z_BUF_ERROR means zlib wants more bytes than
        // exist: the stream stops before its end mark. Z_OK only means that more output is to
        // come.
        if (status != Z_OK && status != Z_STREAM_END) {
            error = status == Z_BUF_ERROR ? "the compressed data is cut off" : "the compressed data is damaged";
            inflateEnd(&stream);
            return std::nullopt;
        }
        // avail_out is the unused rest of the chunk, so only the bytes written in this round are
        // copied.
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        // Tested after every chunk, so the output passes the limit by at most one chunk before the
        // work stops.
        if (out.size() > kMaxInflatedTexture) {
            error = "the compressed data inflates past 64 MiB";
            inflateEnd(&stream);
            return std::nullopt;
        }
    }
    inflateEnd(&stream);
    return out;
}

// GL blend factor enums as particle files store them.
std::optional<BlendFactor> blendFactorFromGL(double value) {
    // A damaged value may be far beyond any integer type; none of the factors is.
    if (!(value >= 0.0 && value < 65536.0)) return std::nullopt;
    // The cast drops any fraction. Files give these enums as plain numbers, so 770 arrives here as
    // 0x0302.
    switch (long(value)) {
        case 0: return BlendFactor::Zero;
        case 1: return BlendFactor::One;
        case 0x0302: return BlendFactor::SrcAlpha;
        case 0x0303: return BlendFactor::OneMinusSrcAlpha;
        case 0x0304: return BlendFactor::DstAlpha;
        case 0x0305: return BlendFactor::OneMinusDstAlpha;
        default: return std::nullopt;
    }
}


}  // namespace

// Each emitter starts from a seed of its own, so emitters made with the same settings do not move
// in step.
ParticleSystem::ParticleSystem() { m_random = runtime().nextParticleSeed(); }

// Passing null releases the reference that setTexture took.
ParticleSystem::~ParticleSystem() { setTexture(nullptr); }

ParticleSystem* ParticleSystem::createWithTotalParticles(int totalParticles) {
    auto* system = new ParticleSystem();
    system->autorelease();
    system->initWithTotalParticles(totalParticles);
    return system;
}

void ParticleSystem::initWithTotalParticles(int totalParticles) {
    setTotalParticles(totalParticles);
}

// Sun: a warm orange glow. Particles drift out slowly in every direction (speed 20 ± 5,
// angle 90° ± 360°), live 1 ± 0.5 s at size 30 ± 10 that they keep, fade from orange
// (0.76, 0.25, 0.12) to black, with no gravity or acceleration, at the emitter's point.
ParticleSystem* ParticleSystem::createSun(int totalParticles) {
    ParticleSystem* system = createWithTotalParticles(totalParticles);
    // The presets choose no texture, and draw() skips an emitter without one, so the caller has to
    // supply it with setTexture.
    system->m_duration = kDurationInfinity;
    system->m_gravity = Point(0, 0);
    system->m_radialAccel = 0, system->m_radialAccelVar = 0;
    system->m_tangentialAccel = 0, system->m_tangentialAccelVar = 0;
    system->m_speed = 20, system->m_speedVar = 5;
    system->m_angle = 90, system->m_angleVar = 360;
    system->m_posVar = Point(0, 0);
    system->m_life = 1.0f, system->m_lifeVar = 0.5f;
    system->m_startSize = 30, system->m_startSizeVar = 10;
    // This marker value makes emit() set the size change to 0, so a particle keeps the size it
    // rolled at birth.
    system->m_endSize = kStartSizeEqualToEndSize, system->m_endSizeVar = 0;
    system->m_startColor = Color4F{0.76f, 0.25f, 0.12f, 1.0f};
    system->m_startColorVar = Color4F{0, 0, 0, 0};
    // Alpha stays at 1 while the colour goes to black; with additive blending black adds nothing,
    // so the particle still fades out.
    system->m_endColor = Color4F{0, 0, 0, 1.0f};
    system->m_endColorVar = Color4F{0, 0, 0, 0};
    // Set after the pool size and the life, since it uses both: 350 particles with a life of 1 s
    // give 350 a second. It reads m_totalParticles rather than the argument, because
    // setTotalParticles may have clamped it.
    system->m_emissionRate = float(system->m_totalParticles) / system->m_life;
    system->m_blendFunc = kBlendAdditive;
    return system;
}

// Flower: particles thrown out at 80 ± 10 in every direction and swung round the centre
// (radial acceleration −60 pulls them back, tangential 15 turns them), living 4 ± 1 s at
// size 30 ± 10 that they keep, from a grey with ± 0.5 on each colour channel to black.
ParticleSystem* ParticleSystem::createFlower(int totalParticles) {
    ParticleSystem* system = createWithTotalParticles(totalParticles);
    system->m_duration = kDurationInfinity;
    system->m_gravity = Point(0, 0);
    system->m_speed = 80, system->m_speedVar = 10;
    system->m_radialAccel = -60, system->m_radialAccelVar = 0;
    system->m_tangentialAccel = 15, system->m_tangentialAccelVar = 0;
    // The roll covers −270° to 450°, two full turns, so every direction is equally likely.
    system->m_angle = 90, system->m_angleVar = 360;
    system->m_posVar = Point(0, 0);
    system->m_life = 4.0f, system->m_lifeVar = 1.0f;
    system->m_startSize = 30, system->m_startSizeVar = 10;
    system->m_endSize = kStartSizeEqualToEndSize, system->m_endSizeVar = 0;
    system->m_startColor = Color4F{0.5f, 0.5f, 0.5f, 1.0f};
    // 0.5 ± 0.5 spans the full 0 to 1 range of a channel without relying on the clamp in emit().
    system->m_startColorVar = Color4F{0.5f, 0.5f, 0.5f, 0.0f};
    system->m_endColor = Color4F{0, 0, 0, 1.0f};
    system->m_endColorVar = Color4F{0, 0, 0, 0};
    // With a life of 4 s, 400 particles give 100 a second, which keeps the pool about full.
    system->m_emissionRate = float(system->m_totalParticles) / system->m_life;
    system->m_blendFunc = kBlendAdditive;
    return system;
}

// Returns an emitter even when the file is missing or unreadable, so callers need no null check.
// Such an emitter has a pool of 0 and emits nothing until setTotalParticles raises it.
ParticleSystem* ParticleSystem::create(std::string_view plistFile) {
    ParticleSystem* system = createWithTotalParticles(0);
    const std::string name(plistFile);
    FileSystem& files = runtime().fileSystem();
    const std::optional<std::vector<unsigned char>> data = files.getDataFromFile(plistFile);
    if (!data) {
        diagnosticf("particle file \"%s\" not found in the asset folders; using an emitter with default settings",
                    name.c_str());
        return system;
    }
    std::string reason;
    const std::optional<PlistValue> root = parsePlist(*data, &reason);
    // A file can parse well and still hold an array or a string at the top. parsePlist gives no
    // reason for that case, so it is set here.
    if (root && root->type() != PlistValue::Type::Dict) reason = "its top value is not a dictionary";
    if (!root || root->type() != PlistValue::Type::Dict) {
        diagnosticf("particle file \"%s\" cannot be read: %s; using an emitter with default settings", name.c_str(),
                    reason.c_str());
        return system;
    }
    // The result can be ignored: loadFromDictionary reports its own problems and keeps whatever it
    // could read.
    system->loadFromDictionary(*root, name);
    return system;
}

// Applies each key it can use and collects the rest as problems, so one bad value does not lose
// the file. The current field values serve as defaults, so a missing key changes nothing. Returns
// true only if there was no problem to report.
bool ParticleSystem::loadFromDictionary(const PlistValue& dict, const std::string& file) {
    std::vector<std::string> problems;
    // A present key with a value that is not a finite number is reported and keeps the default.
    auto number = [&](const char* key, float fallback) -> float {
        const PlistValue* value = dict.find(key);
        if (!value) return fallback;
        const std::optional<double> n = value->number();
        // Tested after narrowing to float: 1e300 is finite as a double but infinite as a float,
        // and must not reach the simulation.
        if (!n || !std::isfinite(float(*n))) {
            problems.push_back(std::string(key) + " is not a number");
            return fallback;
        }
        return float(*n);
    };
    // Builds the four channel keys from a prefix, so "startColor" reads startColorRed,
    // startColorGreen, startColorBlue and startColorAlpha.
    auto color = [&](const char* prefix, const Color4F& fallback) {
        const std::string p(prefix);
        return Color4F{number((p + "Red").c_str(), fallback.r), number((p + "Green").c_str(), fallback.g),
                       number((p + "Blue").c_str(), fallback.b), number((p + "Alpha").c_str(), fallback.a)};
    };

    // A missing type passes without a report and is treated as gravity.
    if (const PlistValue* type = dict.find("emitterType")) {
        const std::optional<double> mode = type->number();
        if (!mode || *mode != 0.0) problems.push_back("only the gravity emitter type (0) is supported; gravity is used");
    }
    const float total = number("maxParticles", 0.0f);
    int totalParticles = 0;
    // The range is checked while the value is still a float, because converting a float that does
    // not fit into an int is undefined.
    if (total < 0.0f || total > float(kMaxTotalParticles)) {
        // Printed as a float: a damaged value may be far beyond any integer type.
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", double(total));
        problems.push_back("maxParticles " + std::string(shown) + " is outside 0 to " +
                           std::to_string(kMaxTotalParticles));
        // Clamped here already, so that setTotalParticles does not print a second diagnostic for
        // the same value.
        totalParticles = total < 0.0f ? 0 : kMaxTotalParticles;
    } else {
        totalParticles = int(total);
    }
    // Must come before the emission rate is worked out below, which divides the stored pool size
    // by the life.
    setTotalParticles(totalParticles);
    m_duration = number("duration", m_duration);
    m_life = number("particleLifespan", m_life);
    m_lifeVar = number("particleLifespanVariance", m_lifeVar);
    m_angle = number("angle", m_angle);
    m_angleVar = number("angleVariance", m_angleVar);
    m_speed = number("speed", m_speed);
    m_speedVar = number("speedVariance", m_speedVar);
    m_gravity = Point(number("gravityx", m_gravity.x), number("gravityy", m_gravity.y));
    m_radialAccel = number("radialAcceleration", m_radialAccel);
    m_radialAccelVar = number("radialAccelVariance", m_radialAccelVar);
    m_tangentialAccel = number("tangentialAcceleration", m_tangentialAccel);
    m_tangentialAccelVar = number("tangentialAccelVariance", m_tangentialAccelVar);
    m_startSize = number("startParticleSize", m_startSize);
    m_startSizeVar = number("startParticleSizeVariance", m_startSizeVar);
    // A file may also hold the kStartSizeEqualToEndSize marker here; it passes through unchanged,
    // and emit() recognises it.
    m_endSize = number("finishParticleSize", m_endSize);
    m_endSizeVar = number("finishParticleSizeVariance", m_endSizeVar);
    m_startSpin = number("rotationStart", m_startSpin);
    m_startSpinVar = number("rotationStartVariance", m_startSpinVar);
    m_endSpin = number("rotationEnd", m_endSpin);
    m_endSpinVar = number("rotationEndVariance", m_endSpinVar);
    m_startColor = color("startColor", m_startColor);
    m_startColorVar = color("startColorVariance", m_startColorVar);
    m_endColor = color("finishColor", m_endColor);
    m_endColorVar = color("finishColorVariance", m_endColorVar);
    m_posVar = Point(number("sourcePositionVariancex", m_posVar.x), number("sourcePositionVariancey", m_posVar.y));
    // The editor's source position is where it placed the emitter; the game moves it later.
    setPosition(number("sourcePositionx", getPositionX()), number("sourcePositiony", getPositionY()));
    // Files do not store a rate: the pool empties and refills once per life.
    m_emissionRate = m_life > 0.0f ? float(m_totalParticles) / m_life : 0.0f;

    const PlistValue* source = dict.find("blendFuncSource");
    const PlistValue* destination = dict.find("blendFuncDestination");
    if (source || destination) {
        // If just one of the two keys is present, the other falls back to One for the source or
        // OneMinusSrcAlpha for the destination. With neither key the current blend function stays.
        const std::optional<double> s = source ? source->number() : std::optional<double>(1);
        const std::optional<double> d = destination ? destination->number() : std::optional<double>(0x0303);
        const std::optional<BlendFactor> src = s ? blendFactorFromGL(*s) : std::nullopt;
        const std::optional<BlendFactor> dst = d ? blendFactorFromGL(*d) : std::nullopt;
        if (!src || !dst) {
            problems.push_back("the blend function is not one the renderer knows; premultiplied normal is used");
        } else {
            m_blendFunc = BlendFunc{*src, *dst};
            // Textures here are always premultiplied: a file's straight-alpha normal blending
            // means the premultiplied one.
            if (m_blendFunc == BlendFunc{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha})
                m_blendFunc = kBlendPremultiplied;
        }
    }

    // The texture: embedded data first (it needs no other file), then the named image.
    std::string textureName;
    if (const PlistValue* value = dict.find("textureFileName")) {
        if (const std::string* text = value->text(); text && !text->empty()) {
            if (FileSystem::isSafeRelativeName(*text)) {
                // The image name is relative to the particle file's folder: "fx/fire.plist" naming
                // "fire.png" gives "fx/fire.png". A file without a slash uses the name as it is.
                const std::size_t slash = file.find_last_of('/');
                textureName = (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + *text;
            } else {
                problems.push_back("textureFileName \"" + *text + "\" leaves the file's folder; no texture is used");
            }
        }
    }
    bool haveTexture = false;
    if (const PlistValue* value = dict.find("textureImageData")) {
        const std::string* text = value->text();
        const std::vector<unsigned char>* bytes = value->data();
        // Stays empty if the text is not valid base64, which the branch below reports. A plist
        // data value arrives as bytes and needs no decoding.
        std::optional<std::vector<unsigned char>> decoded;
        if (text && !text->empty()) decoded = decodeBase64(*text);
        else if (bytes) decoded = *bytes;
        // The cache key is the image path if there is one, else the particle file's name plus
        // "#texture". Emitters loaded from the same file thus share one texture, and an entry
        // already under the key is used instead of the embedded data.
        const std::string key = textureName.empty() ? file + "#texture" : textureName;
        if (Texture* cached = runtime().textureCache().textureForName(key)) {
            setTexture(cached);
            haveTexture = true;
        } else if ((text && !text->empty()) || bytes) {
            std::string why;
            std::optional<std::vector<unsigned char>> image;
            if (!decoded) {
                why = "it is not valid base64";
            } else if (decoded->size() >= 2 && ((*decoded)[0] == 0x1F && (*decoded)[1] == 0x8B)) {
                // The bytes 1F 8B open a gzip stream.
                image = inflateTexture(*decoded, why);
            } else if (decoded->size() >= 2 && (*decoded)[0] == 0x78) {
                // 78 is the usual first byte of a zlib stream. A PNG begins with 89, so an
                // uncompressed one is not mistaken for it.
                image = inflateTexture(*decoded, why);
            } else {
                // Anything else goes to the image decoder as it is, which also rejects data that
                // is no image.
                image = std::move(decoded);
            }
            std::optional<DecodedImage> picture;
            // Both steps write to why, so the message below names the one that failed.
            if (image) picture = decodeImage(*image, &why);
            if (picture) {
                // Stored under the same key that was looked up above, so the next emitter with
                // this key skips the image decoding.
                Texture* texture = Texture::create(key, picture->width, picture->height, std::move(picture->pixels));
                runtime().textureCache().addTexture(key, texture);
                setTexture(texture);
                haveTexture = true;
            } else {
                // haveTexture stays false, so the named image is still tried below.
                problems.push_back("textureImageData cannot be decoded (" + why + ")");
            }
        }
    }
    if (!haveTexture && !textureName.empty()) {
        // A missing or damaged image gets the texture cache's own diagnostic.
        if (Texture* texture = runtime().textureCache().addImage(textureName)) setTexture(texture);
    }

    if (!problems.empty()) {
        // All problems go out as one diagnostic line, with "; " between them but not before the
        // first.
        std::string joined;
        for (const std::string& problem : problems) joined += (joined.empty() ? "" : "; ") + problem;
        diagnosticf("particle file \"%s\": %s", file.c_str(), joined.c_str());
    }
    return problems.empty();
}

// Changes the pool size at any time. Shrinking cuts particles from the end of the vector, which
// are the latest born, because update() keeps birth order. The emission rate is not adjusted here;
// the presets and the file loader compute it afterwards.
void ParticleSystem::setTotalParticles(int totalParticles) {
    if (totalParticles < 0 || totalParticles > kMaxTotalParticles) {
        diagnosticf("particle emitter: total particles %d is outside 0 to %d; clamped", totalParticles,
                    kMaxTotalParticles);
        totalParticles = std::clamp(totalParticles, 0, kMaxTotalParticles);
    }
    m_totalParticles = totalParticles;
    if (m_particles.size() > std::size_t(totalParticles)) m_particles.resize(std::size_t(totalParticles));
    // Reserves room for at most 1024 particles up front; a larger pool grows only as particles are
    // really emitted.
    m_particles.reserve(std::size_t(std::min(totalParticles, 1024)));
}

void ParticleSystem::setTexture(Texture* texture) {
    // Retaining before releasing matters when the same texture is set again: the other order could
    // destroy it in between.
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
}

// Starts the emitter afresh with an empty pool. The random state runs on, so a replay does not
// repeat the same particles.
void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0.0;
    m_emitCounter = 0.0;
    m_emitted = 0;
    m_particles.clear();
}

// Ends emission only; update() goes on ageing the live particles until they die out.
void ParticleSystem::stopSystem() {
    m_active = false;
    // Moves the clock to the end of the run: stopped at 1.2 s of a 3 s duration, m_elapsed becomes
    // 3. A negative duration has no end, so the clock is left alone.
    if (m_duration >= 0.0f) m_elapsed = std::max(m_elapsed, double(m_duration));
    m_emitCounter = 0.0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // An emitter removed without cleanup keeps its update registered, so on re-entry it must not
    // be registered again.
    if (!isUpdateScheduled()) scheduleUpdate();
}

float ParticleSystem::randomMinus1To1() {
    // splitmix64: tiny, fast and good enough for looks; its own state, never the game's.
    std::uint64_t z = (m_random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits give a whole number from 0 to 2^24 − 1, scaled to −1 inclusive up to 1
    // exclusive; 2^23 gives exactly 0. A float holds each of these values exactly, so rounding
    // cannot produce 1.
    return float(double(z >> 40) / double(1ull << 24) * 2.0 - 1.0);
}

// Rolls one particle, each property being its base plus its variance times a random factor. End
// values are turned into rates per second, so update() needs only additions. The caller checks
// that the pool has room.
void ParticleSystem::emit(const Point& originWorld) {
    Particle p{};
    // Kept in world space, so that later moves of the emitter do not drag the particle along.
    p.birthWorld = originWorld;
    p.offset = Point(m_posVar.x * randomMinus1To1(), m_posVar.y * randomMinus1To1());
    const float life = std::max(0.0f, m_life + m_lifeVar * randomMinus1To1());
    p.timeToLive = life;
    // A life of 0 would divide by zero. Such a particle gets no change rates and is dropped by the
    // ageing loop of the same update.
    const float perSecond = life > 0.0f ? 1.0f / life : 0.0f;

    auto colour = [&](const Color4F& base, const Color4F& variance) {
        return Color4F{clamp01(base.r + variance.r * randomMinus1To1()), clamp01(base.g + variance.g * randomMinus1To1()),
                       clamp01(base.b + variance.b * randomMinus1To1()), clamp01(base.a + variance.a * randomMinus1To1())};
    };
    p.color = colour(m_startColor, m_startColorVar);
    // Clamped before the difference is taken, so the fade aims at a colour that can be shown.
    const Color4F end = colour(m_endColor, m_endColorVar);
    // The change is spread over the life: red from 0.76 to 0 with a life of 0.5 s gives −1.52 a
    // second.
    p.deltaColor = Color4F{(end.r - p.color.r) * perSecond, (end.g - p.color.g) * perSecond,
                           (end.b - p.color.b) * perSecond, (end.a - p.color.a) * perSecond};

    p.size = std::max(0.0f, m_startSize + m_startSizeVar * randomMinus1To1());
    // An exact comparison is right here, since the marker is assigned and not computed.
    if (m_endSize == kStartSizeEqualToEndSize) {
        p.deltaSize = 0.0f;
    } else {
        const float endSize = std::max(0.0f, m_endSize + m_endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - p.size) * perSecond;
    }
    p.rotation = m_startSpin + m_startSpinVar * randomMinus1To1();
    const float endRotation = m_endSpin + m_endSpinVar * randomMinus1To1();
    p.deltaRotation = (endRotation - p.rotation) * perSecond;

    // This angle runs counter-clockwise from the x axis, so 90° points up; the particle's spin, by
    // contrast, is drawn clockwise.
    const float angle = (m_angle + m_angleVar * randomMinus1To1()) * kRadiansPerDegree;
    const float speed = m_speed + m_speedVar * randomMinus1To1();
    // Despite its name this is a velocity: its length is the speed, in the emitter's units per
    // second.
    p.direction = Point(std::cos(angle) * speed, std::sin(angle) * speed);
    p.radialAccel = m_radialAccel + m_radialAccelVar * randomMinus1To1();
    p.tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * randomMinus1To1();
    m_particles.push_back(p);
    ++m_emitted;
}

// Emits first, then checks the duration, then ages the pool. New particles are therefore aged by
// the same dt, and an emitter with a duration of 0 can still emit in its first step before it
// stops.
void ParticleSystem::update(float dt) {
    if (m_active && m_emissionRate > 0.0f) {
        const double interval = 1.0 / double(m_emissionRate);
        // Time is banked only while the pool has room. At 100 a second the interval is 0.01 s, so
        // a step of 0.035 s from zero emits three particles and carries about 0.005 s over.
        if (m_particles.size() < std::size_t(m_totalParticles)) m_emitCounter += dt;
        if (m_emitCounter >= interval) {
            // Worked out once, and only when something is due, as it walks up the whole parent
            // chain. Every particle of this step shares the birth point.
            const Point origin = getNodeToWorldTransform().apply(Point());
            while (m_particles.size() < std::size_t(m_totalParticles) && m_emitCounter >= interval) {
                emit(origin);
                m_emitCounter -= interval;
            }
            // A full pool does not bank emissions for later.
            if (m_particles.size() >= std::size_t(m_totalParticles)) m_emitCounter = std::min(m_emitCounter, interval);
        }
    }
    if (m_active) {
        // Counts even if the emission rate is 0, so such an emitter also reaches its end. A
        // negative duration fails the test below and runs until stopSystem().
        m_elapsed += dt;
        // The same boundary rule as timers and actions.
        if (m_duration >= 0.0f && m_elapsed >= double(m_duration) - 1e-6) stopSystem();
    }

    // Survivors are moved down in place and keep their order: if particles 1 and 3 of five die, 2
    // moves to slot 1, 4 moves to slot 2, and kept ends at 3.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_particles.size(); ++i) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) continue;
        // Radial acceleration points away from the birth point; tangential is at right angles.
        Point radial;
        const float length = std::hypot(p.offset.x, p.offset.y);
        // At the birth point there is no outward direction, so radial stays at zero and gravity
        // alone acts.
        if (length > 0.0f) radial = Point(p.offset.x / length, p.offset.y / length);
        // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
        const Point tangential = Point(-radial.y, radial.x) * p.tangentialAccel;
        const Point acceleration = radial * p.radialAccel + tangential + m_gravity;
        // The velocity is updated before the position, which then uses the new value; swapping
        // these two lines would change every path.
        p.direction = p.direction + acceleration * dt;
        p.offset = p.offset + p.direction * dt;
        // Colours are not clamped here, and a last step may overshoot slightly; draw() clamps them
        // before converting to bytes.
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (kept != i) m_particles[kept] = p;
        ++kept;
    }
    // Cuts off the slots left behind by the dead particles.
    m_particles.resize(kept);
}

Point ParticleSystem::toEmitterSpace(const Particle& particle, const AffineTransform& worldToNode) const {
    // The birth point is mapped back through the emitter's current transform, while the offset is
    // already in its space. Moving the emitter thus leaves old particles in place, but rotating or
    // scaling it turns or stretches their offsets.
    return worldToNode.apply(particle.birthWorld) + particle.offset;
}

// Returns copies in the emitter's space, so later updates do not change them. If the emitter's
// transform cannot be inverted, the list is empty even while particles live.
std::vector<ParticleSystem::ParticleView> ParticleSystem::particles() const {
    std::vector<ParticleView> views;
    const AffineTransform toWorld = getNodeToWorldTransform();
    if (!toWorld.isInvertible()) return views;
    const AffineTransform worldToNode = toWorld.inverted();
    views.reserve(m_particles.size());
    for (const Particle& p : m_particles)
        views.push_back({toEmitterSpace(p, worldToNode), p.size, p.rotation, p.color, p.timeToLive});
    return views;
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToFrame) {
    if (!m_texture || m_particles.empty()) return;
    const AffineTransform toWorld = getNodeToWorldTransform();
    if (!toWorld.isInvertible()) return;
    // Inverted once for the whole pool rather than per particle.
    const AffineTransform worldToNode = toWorld.inverted();
    const float textureWidth = float(m_texture->pixelsWide()), textureHeight = float(m_texture->pixelsHigh());
    // Also guards the division by the longer side below.
    if (textureWidth <= 0.0f || textureHeight <= 0.0f) return;
    const Rect source(0, 0, textureWidth, textureHeight);
    const float longer = std::max(textureWidth, textureHeight);
    for (const Particle& p : m_particles) {
        // Rounded before the test, so an alpha too small for the lowest byte step is skipped too:
        // 0.001 × 255 rounds to 0.
        const std::uint8_t opacity = std::uint8_t(std::lround(clamp01(p.color.a) * 255.0f));
        if (p.size <= 0.0f || opacity == 0) continue;
        const Point centre = toEmitterSpace(p, worldToNode);
        // The longer side of the texture takes the particle size and the other keeps the
        // proportion: size 30 with a 64 × 32 texture draws 30 × 15.
        const float w = p.size * textureWidth / longer, h = p.size * textureHeight / longer;
        // Clockwise spin, like node rotation.
        const float radians = p.rotation * kRadiansPerDegree;
        const float c = std::cos(radians), s = std::sin(radians);
        // Rotates about the origin and then moves to the centre; the quad passed below is centred
        // on the origin, so it spins about its middle.
        const AffineTransform local{c, -s, s, c, centre.x, centre.y};
        // Without the clamp, a channel just below 0 or above 1 could wrap round when converted to
        // a byte.
        const Color3B tint{std::uint8_t(std::lround(clamp01(p.color.r) * 255.0f)),
                           std::uint8_t(std::lround(clamp01(p.color.g) * 255.0f)),
                           std::uint8_t(std::lround(clamp01(p.color.b) * 255.0f))};
        renderer.drawTexture(*m_texture, source, Rect(-w * 0.5f, -h * 0.5f, w, h), nodeToFrame * local, tint, opacity,
                             m_blendFunc);
    }
}

}  // namespace engine
