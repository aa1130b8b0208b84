#pragma once
// The software renderer's per-pixel kernels on premultiplied 0xAARRGGBB pixels: blending a span,
// tinting it, and the bilinear mixes of the sampler. Each is written once on Highway and runs on
// the widest vector target the processor has, chosen at run time (SSSE3, SSE4, AVX2 or AVX-512
// on x86, NEON or SVE on ARM); every target gives the same pixels as the plain code below, bit
// for bit, whatever its vector width.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::kernels {

// ---- Plain pixel arithmetic, two channels at a time in 16-bit lanes of a 32-bit pixel.

inline constexpr std::uint32_t kLanes = 0x00FF00FFu;

inline std::uint32_t alphaOf(std::uint32_t p) { return p >> 24; }

// p × f / 255 per channel, rounded.
inline std::uint32_t scalePixel(std::uint32_t p, std::uint32_t f) {
    std::uint32_t rb = (p & kLanes) * f + 0x00800080u;
    std::uint32_t ag = ((p >> 8) & kLanes) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
    ag = (ag + ((ag >> 8) & kLanes)) & ~kLanes;
    return rb | ag;
}

// Per-channel sum saturated at 255.
inline std::uint32_t addSaturated(std::uint32_t x, std::uint32_t y) {
    std::uint32_t rb = (x & kLanes) + (y & kLanes);
    std::uint32_t ag = ((x >> 8) & kLanes) + ((y >> 8) & kLanes);
    rb |= 0x01000100u - ((rb >> 8) & 0x00010001u);
    ag |= 0x01000100u - ((ag >> 8) & 0x00010001u);
    return (rb & kLanes) | ((ag & kLanes) << 8);
}

// a + (b − a) × w / 256 per channel, w in 0..256, rounded down.
inline std::uint32_t lerpPixel(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t iw = 256 - w;
    const std::uint32_t rb = (((a & kLanes) * iw + (b & kLanes) * w) >> 8) & kLanes;
    const std::uint32_t ag = (((a >> 8) & kLanes) * iw + ((b >> 8) & kLanes) * w) & ~kLanes;
    return rb | ag;
}

// The five blend functions the game uses.
enum class Blend {
    Over,       // (One, OneMinusSrcAlpha)
    AddScaled,  // (SrcAlpha, One)
    Add,        // (One, One)
    Erase,      // (Zero, OneMinusSrcAlpha)
    AlphaOver,  // (SrcAlpha, OneMinusSrcAlpha)
};

inline std::uint32_t blendOne(Blend kind, std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = alphaOf(s);
    switch (kind) {
        case Blend::Over: return a == 255 ? s : addSaturated(s, scalePixel(d, 255 - a));
        case Blend::AddScaled: return addSaturated(scalePixel(s, a), d);
        case Blend::Add: return addSaturated(s, d);
        case Blend::Erase: return scalePixel(d, 255 - a);
        case Blend::AlphaOver: return addSaturated(scalePixel(s, a), scalePixel(d, 255 - a));
    }
    return d;
}

// ---- The kernels. Every one gives, for each pixel, what the plain functions above give.

// dst[i] = blendOne(kind, src[i], dst[i]) for i < n.
void blend(Blend kind, std::uint32_t* dst, const std::uint32_t* src, int n);

// Tints p[i], i < n: blue and red scaled by the halves of rbFactor ((fr << 16) | fb), green and
// alpha by those of agFactor ((opacity << 16) | fg), each as scalePixel() scales.
void modulate(std::uint32_t* p, int n, std::uint32_t rbFactor, std::uint32_t agFactor);

// out[i] = lerpPixel(r0[i], r1[i], wy) for i < n.
void mixDown(const std::uint32_t* r0, const std::uint32_t* r1, std::uint32_t wy, int n, std::uint32_t* out);

// out[i] = lerpPixel(src[index[i]], src[index[i] + 1], weight[i] & 0xFFFF) for i < n; each weight
// holds its value in both 16-bit halves.
void lerpColumns(const std::uint32_t* src, const std::int32_t* index, const std::uint32_t* weight, int n,
                 std::uint32_t* out);

// A run at a fixed sub-texel offset: pixel i mixes the texels i and i + 1 of rows r0 and r1 by
// wx across and then by wy down, for the pixels in whole groups of four from the start (the
// rest are the caller's); returns how many it wrote.
int translatedSpan(const std::uint32_t* r0, const std::uint32_t* r1, std::uint32_t wx, std::uint32_t wy, int n,
                   std::uint32_t* out);

// For i < n: the 2 × 2 block whose top-left texel is at the 16.16 texel position
// (gx + i·dfx, gy + i·dfy) of tex (rows pitch texels apart), mixed down by the position's
// fraction of a row and then across by its fraction of a column (each taken to 0..255). Every
// block must lie inside the texture.
void bilinearRun(const std::uint32_t* tex, std::size_t pitch, std::int64_t gx, std::int64_t gy, std::int64_t dfx,
                 std::int64_t dfy, int n, std::uint32_t* out);

// The name of the vector target the kernels run on here.
const char* dispatchedTarget();
// The targets this processor runs, widest first, the plain one last; and, for comparing them,
// a choice of one of them for the kernels from now on (an empty name: the widest again). Not
// while a frame is being drawn. False, with nothing changed, for a target not in the list.
std::vector<std::string> runnableTargets();
bool useTarget(const std::string& name);

}  // namespace engine::kernels
