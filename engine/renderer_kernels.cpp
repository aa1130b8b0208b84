// The renderer's kernels (engine/renderer_kernels.h), compiled once per vector target; the
// widest target the processor runs is chosen on the first call.
//
// Pixels stay in 32-bit lanes. Seen as 16-bit lanes, a pixel's low lane holds blue and green,
// its high lane red and alpha: masking with 0x00FF gives blue and red, shifting down by 8 green
// and alpha, each with room for a product of two channels. So every channel gets the plain
// code's arithmetic exactly, and the result does not depend on how many pixels a vector holds.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/renderer_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "engine/renderer_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace engine::kernels {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// The plain target (one lane, no 16-bit view of a pixel) runs the plain loops alone.
#if HWY_TARGET != HWY_SCALAR
#define ENGINE_KERNEL_VECTORS 1
using D32 = hn::ScalableTag<std::uint32_t>;
using D16 = hn::Repartition<std::uint16_t, D32>;
using D8 = hn::Repartition<std::uint8_t, D32>;
using V32 = hn::Vec<D32>;
using V16 = hn::Vec<D16>;

// Room for the (left, right) pairs of one vector of pixels on any target.
constexpr std::size_t kMaxPixels = HWY_MAX_BYTES / sizeof(std::uint32_t);

// A factor of 0..256 per pixel in both 16-bit halves of its lane.
HWY_INLINE V32 spread(V32 w) { return hn::Or(w, hn::ShiftLeft<16>(w)); }
HWY_INLINE V32 alphas(V32 p) { return spread(hn::ShiftRight<24>(p)); }
HWY_INLINE V32 inverse(D32 d, V32 spreadFactor) { return hn::Xor(spreadFactor, hn::Set(d, 0x00FF00FFu)); }

// p × f / 255 per channel rounded, as scalePixel(): (t + (t >> 8)) >> 8 with t = x·f + 128 is
// the high half of t × 257. rbFactor scales blue and red, agFactor green and alpha.
HWY_INLINE V32 scale(D32 d, V32 p, V32 rbFactor, V32 agFactor) {
    const D16 d16;
    const V16 p16 = hn::BitCast(d16, p);
    const V16 low = hn::Set(d16, 0x00FF), half = hn::Set(d16, 128), k257 = hn::Set(d16, 257);
    const V16 rb = hn::MulHigh(hn::Add(hn::Mul(hn::And(p16, low), hn::BitCast(d16, rbFactor)), half), k257);
    const V16 ag = hn::MulHigh(hn::Add(hn::Mul(hn::ShiftRight<8>(p16), hn::BitCast(d16, agFactor)), half), k257);
    return hn::BitCast(d, hn::Or(rb, hn::ShiftLeft<8>(ag)));
}
HWY_INLINE V32 scale(D32 d, V32 p, V32 factor) { return scale(d, p, factor, factor); }

// a + (b − a) × w / 256 per channel rounded down, as lerpPixel(); w spread, 0..256.
HWY_INLINE V32 lerp(D32 d, V32 a, V32 b, V32 w) {
    const D16 d16;
    const V16 a16 = hn::BitCast(d16, a), b16 = hn::BitCast(d16, b), w16 = hn::BitCast(d16, w);
    const V16 iw = hn::Sub(hn::Set(d16, 256), w16), low = hn::Set(d16, 0x00FF);
    const V16 rb = hn::ShiftRight<8>(hn::Add(hn::Mul(hn::And(a16, low), iw), hn::Mul(hn::And(b16, low), w16)));
    const V16 ag = hn::ShiftRight<8>(
        hn::Add(hn::Mul(hn::ShiftRight<8>(a16), iw), hn::Mul(hn::ShiftRight<8>(b16), w16)));
    return hn::BitCast(d, hn::Or(rb, hn::ShiftLeft<8>(ag)));
}

HWY_INLINE V32 addSaturated(D32 d, V32 x, V32 y) {
    const D8 d8;
    return hn::BitCast(d, hn::SaturatedAdd(hn::BitCast(d8, x), hn::BitCast(d8, y)));
}

#endif  // HWY_TARGET != HWY_SCALAR

template <Blend kKind>
void BlendKind(std::uint32_t* HWY_RESTRICT dst, const std::uint32_t* HWY_RESTRICT src, int n) {
    int i = 0;
#if defined(ENGINE_KERNEL_VECTORS)
    const D32 d;
    const int lanes = int(hn::Lanes(d));
    const V32 alphaBits = hn::Set(d, 0xFF000000u);
    for (; i + lanes <= n; i += lanes) {
        const V32 s = hn::LoadU(d, src + i);
        // Every kind leaves the destination alone under a fully transparent source.
        if (hn::AllTrue(d, hn::Eq(s, hn::Zero(d)))) continue;
        if constexpr (kKind == Blend::Over) {
            if (hn::AllTrue(d, hn::Eq(hn::And(s, alphaBits), alphaBits))) {
                hn::StoreU(s, d, dst + i);
                continue;
            }
        }
        const V32 t = hn::LoadU(d, dst + i);
        V32 r;
        if constexpr (kKind == Blend::Over) r = addSaturated(d, s, scale(d, t, inverse(d, alphas(s))));
        if constexpr (kKind == Blend::AddScaled) r = addSaturated(d, scale(d, s, alphas(s)), t);
        if constexpr (kKind == Blend::Add) r = addSaturated(d, s, t);
        if constexpr (kKind == Blend::Erase) r = scale(d, t, inverse(d, alphas(s)));
        if constexpr (kKind == Blend::AlphaOver) {
            const V32 a = alphas(s);
            r = addSaturated(d, scale(d, s, a), scale(d, t, inverse(d, a)));
        }
        hn::StoreU(r, d, dst + i);
    }
#endif
    for (; i < n; ++i)
        if (src[i] != 0) dst[i] = blendOne(kKind, src[i], dst[i]);
}

void BlendOver(std::uint32_t* dst, const std::uint32_t* src, int n) { BlendKind<Blend::Over>(dst, src, n); }
void BlendAddScaled(std::uint32_t* dst, const std::uint32_t* src, int n) { BlendKind<Blend::AddScaled>(dst, src, n); }
void BlendAdd(std::uint32_t* dst, const std::uint32_t* src, int n) { BlendKind<Blend::Add>(dst, src, n); }
void BlendErase(std::uint32_t* dst, const std::uint32_t* src, int n) { BlendKind<Blend::Erase>(dst, src, n); }
void BlendAlphaOver(std::uint32_t* dst, const std::uint32_t* src, int n) { BlendKind<Blend::AlphaOver>(dst, src, n); }

void Modulate(std::uint32_t* HWY_RESTRICT p, int n, std::uint32_t rbFactor, std::uint32_t agFactor) {
    int i = 0;
#if defined(ENGINE_KERNEL_VECTORS)
    const D32 d;
    const int lanes = int(hn::Lanes(d));
    const V32 rb = hn::Set(d, rbFactor), ag = hn::Set(d, agFactor);
    for (; i + lanes <= n; i += lanes) hn::StoreU(scale(d, hn::LoadU(d, p + i), rb, ag), d, p + i);
#endif
    const std::uint32_t fb = rbFactor & 0xFFFF, fr = rbFactor >> 16, fg = agFactor & 0xFFFF, fa = agFactor >> 16;
    auto mul = [](std::uint32_t v, std::uint32_t factor) {
        const std::uint32_t t = v * factor + 128;
        return (t + (t >> 8)) >> 8;
    };
    for (; i < n; ++i) {
        const std::uint32_t s = p[i];
        p[i] = (mul(s >> 24, fa) << 24) | (mul((s >> 16) & 0xFF, fr) << 16) | (mul((s >> 8) & 0xFF, fg) << 8) |
               mul(s & 0xFF, fb);
    }
}

void MixDown(const std::uint32_t* HWY_RESTRICT r0, const std::uint32_t* HWY_RESTRICT r1, std::uint32_t wy, int n,
             std::uint32_t* HWY_RESTRICT out) {
    int i = 0;
#if defined(ENGINE_KERNEL_VECTORS)
    const D32 d;
    const int lanes = int(hn::Lanes(d));
    const V32 w = hn::Set(d, wy * 0x00010001u);
    for (; i + lanes <= n; i += lanes) hn::StoreU(lerp(d, hn::LoadU(d, r0 + i), hn::LoadU(d, r1 + i), w), d, out + i);
#endif
    for (; i < n; ++i) out[i] = lerpPixel(r0[i], r1[i], wy);
}

// The (left, right) texel pairs starting at the given texels, regrouped into the lefts and the
// rights of one vector. Gathers are slow on many processors; each pair is one 64-bit load.
// (The x86 targets regroup in registers with the target's own operations.)
#if defined(ENGINE_KERNEL_VECTORS)
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_SSSE3
// Four pairs regrouped in registers: a vector load of pairs stored one by one would wait for
// the stores on x86.
HWY_INLINE void regroupFour(const std::uint32_t* base, const std::int32_t* at, __m128i& left, __m128i& right) {
    auto pair = [base](std::int32_t k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + k)); };
    const __m128 p01 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(at[0]), pair(at[1])));
    const __m128 p23 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(at[2]), pair(at[3])));
    left = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
}
HWY_INLINE void loadPairs(D32, const std::uint32_t* base, const std::int32_t* at, V32& left, V32& right) {
#if HWY_TARGET == HWY_AVX2
    __m128i l0, r0, l1, r1;
    regroupFour(base, at, l0, r0);
    regroupFour(base, at + 4, l1, r1);
    left = V32{_mm256_set_m128i(l1, l0)};
    right = V32{_mm256_set_m128i(r1, r0)};
#else
    __m128i l, r;
    regroupFour(base, at, l, r);
    left = V32{l};
    right = V32{r};
#endif
}
#else
HWY_INLINE void loadPairs(D32 d, const std::uint32_t* base, const std::int32_t* at, V32& left, V32& right) {
    HWY_ALIGN std::uint32_t pairs[2 * kMaxPixels];
    const std::size_t lanes = hn::Lanes(d);
    for (std::size_t j = 0; j < lanes; ++j) std::memcpy(pairs + 2 * j, base + at[j], 2 * sizeof(std::uint32_t));
    hn::LoadInterleaved2(d, pairs, left, right);
}
#endif
#endif

void LerpColumns(const std::uint32_t* HWY_RESTRICT src, const std::int32_t* HWY_RESTRICT index,
                 const std::uint32_t* HWY_RESTRICT weight, int n, std::uint32_t* HWY_RESTRICT out) {
    int i = 0;
#if defined(ENGINE_KERNEL_VECTORS)
    const D32 d;
    const int lanes = int(hn::Lanes(d));
    for (; i + lanes <= n; i += lanes) {
        V32 left, right;
        loadPairs(d, src, index + i, left, right);
        hn::StoreU(lerp(d, left, right, hn::LoadU(d, weight + i)), d, out + i);
    }
#endif
    for (; i < n; ++i) out[i] = lerpPixel(src[index[i]], src[index[i] + 1], weight[i] & 0xFFFF);
}

int TranslatedSpan(const std::uint32_t* HWY_RESTRICT r0, const std::uint32_t* HWY_RESTRICT r1, std::uint32_t wx,
                   std::uint32_t wy, int n, std::uint32_t* HWY_RESTRICT out) {
    const int groups = n & ~3;
    int i = 0;
#if defined(ENGINE_KERNEL_VECTORS)
    const D32 d;
    const int lanes = int(hn::Lanes(d));
    const V32 across = hn::Set(d, wx * 0x00010001u), down = hn::Set(d, wy * 0x00010001u);
    for (; i + lanes <= groups; i += lanes) {
        const V32 top = lerp(d, hn::LoadU(d, r0 + i), hn::LoadU(d, r0 + i + 1), across);
        const V32 bottom = lerp(d, hn::LoadU(d, r1 + i), hn::LoadU(d, r1 + i + 1), across);
        hn::StoreU(lerp(d, top, bottom, down), d, out + i);
    }
#endif
    for (; i < groups; ++i) out[i] = lerpPixel(lerpPixel(r0[i], r0[i + 1], wx), lerpPixel(r1[i], r1[i + 1], wx), wy);
    return groups;
}

void BilinearRun(const std::uint32_t* HWY_RESTRICT tex, std::size_t pitch, std::int64_t gx, std::int64_t gy,
                 std::int64_t dfx, std::int64_t dfy, int n, std::uint32_t* HWY_RESTRICT out) {
    int i = 0;
#if defined(ENGINE_KERNEL_VECTORS)
    const D32 d;
    const int lanes = int(hn::Lanes(d));
    // Positions and texel offsets in 32-bit lanes, where every one of the run fits.
    const std::int64_t lastX = gx + dfx * (n > 0 ? n - 1 : 0), lastY = gy + dfy * (n > 0 ? n - 1 : 0);
    const std::int64_t reach = ((std::max(gy, lastY) >> 16) + 2) * std::int64_t(pitch) + (std::max(gx, lastX) >> 16) + 2;
    const bool fits = gx >= 0 && gy >= 0 && lastX >= 0 && lastY >= 0 && std::max(gx, lastX) < (std::int64_t(1) << 31) &&
                      std::max(gy, lastY) < (std::int64_t(1) << 31) && reach < (std::int64_t(1) << 31) &&
                      std::abs(dfx) * lanes < (std::int64_t(1) << 30) && std::abs(dfy) * lanes < (std::int64_t(1) << 30);
    const hn::RebindToSigned<D32> di;
    using VI = hn::Vec<decltype(di)>;
    HWY_ALIGN std::int32_t at[kMaxPixels];
    VI xs = hn::Add(hn::Set(di, std::int32_t(gx)), hn::Mul(hn::Iota(di, 0), hn::Set(di, std::int32_t(dfx))));
    VI ys = hn::Add(hn::Set(di, std::int32_t(gy)), hn::Mul(hn::Iota(di, 0), hn::Set(di, std::int32_t(dfy))));
    const VI stepX = hn::Set(di, std::int32_t(dfx * lanes)), stepY = hn::Set(di, std::int32_t(dfy * lanes));
    const VI rowPitch = hn::Set(di, std::int32_t(pitch));
    const V32 fraction = hn::Set(d, 0xFFu);
    for (; fits && i + lanes <= n; i += lanes) {
        hn::Store(hn::Add(hn::Mul(hn::ShiftRight<16>(ys), rowPitch), hn::ShiftRight<16>(xs)), di, at);
        V32 topLeft, topRight, bottomLeft, bottomRight;
        loadPairs(d, tex, at, topLeft, topRight);
        loadPairs(d, tex + pitch, at, bottomLeft, bottomRight);
        const V32 across = spread(hn::And(hn::ShiftRight<8>(hn::BitCast(d, xs)), fraction));
        const V32 down = spread(hn::And(hn::ShiftRight<8>(hn::BitCast(d, ys)), fraction));
        xs = hn::Add(xs, stepX);
        ys = hn::Add(ys, stepY);
        // Down each column first, then across, as the plain mix does.
        hn::StoreU(lerp(d, lerp(d, topLeft, bottomLeft, down), lerp(d, topRight, bottomRight, down), across), d,
                   out + i);
    }
    gx += dfx * i;
    gy += dfy * i;
#endif
    for (; i < n; ++i, gx += dfx, gy += dfy) {
        const std::uint32_t* r0 = tex + std::size_t(gy >> 16) * pitch;
        const std::uint32_t* r1 = r0 + pitch;
        const std::size_t tx = std::size_t(gx >> 16);
        const std::uint32_t fx = std::uint32_t(gx >> 8) & 0xFF, fy = std::uint32_t(gy >> 8) & 0xFF;
        out[i] = lerpPixel(lerpPixel(r0[tx], r1[tx], fy), lerpPixel(r0[tx + 1], r1[tx + 1], fy), fx);
    }
}

const char* TargetName() { return hwy::TargetName(HWY_TARGET); }

#undef ENGINE_KERNEL_VECTORS

}  // namespace HWY_NAMESPACE
}  // namespace engine::kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace engine::kernels {

HWY_EXPORT(BlendOver);
HWY_EXPORT(BlendAddScaled);
HWY_EXPORT(BlendAdd);
HWY_EXPORT(BlendErase);
HWY_EXPORT(BlendAlphaOver);
HWY_EXPORT(Modulate);
HWY_EXPORT(MixDown);
HWY_EXPORT(LerpColumns);
HWY_EXPORT(TranslatedSpan);
HWY_EXPORT(BilinearRun);
HWY_EXPORT(TargetName);

void blend(Blend kind, std::uint32_t* dst, const std::uint32_t* src, int n) {
    switch (kind) {
        case Blend::Over: return HWY_DYNAMIC_DISPATCH(BlendOver)(dst, src, n);
        case Blend::AddScaled: return HWY_DYNAMIC_DISPATCH(BlendAddScaled)(dst, src, n);
        case Blend::Add: return HWY_DYNAMIC_DISPATCH(BlendAdd)(dst, src, n);
        case Blend::Erase: return HWY_DYNAMIC_DISPATCH(BlendErase)(dst, src, n);
        case Blend::AlphaOver: return HWY_DYNAMIC_DISPATCH(BlendAlphaOver)(dst, src, n);
    }
}

void modulate(std::uint32_t* p, int n, std::uint32_t rbFactor, std::uint32_t agFactor) {
    HWY_DYNAMIC_DISPATCH(Modulate)(p, n, rbFactor, agFactor);
}

void mixDown(const std::uint32_t* r0, const std::uint32_t* r1, std::uint32_t wy, int n, std::uint32_t* out) {
    HWY_DYNAMIC_DISPATCH(MixDown)(r0, r1, wy, n, out);
}

void lerpColumns(const std::uint32_t* src, const std::int32_t* index, const std::uint32_t* weight, int n,
                 std::uint32_t* out) {
    HWY_DYNAMIC_DISPATCH(LerpColumns)(src, index, weight, n, out);
}

int translatedSpan(const std::uint32_t* r0, const std::uint32_t* r1, std::uint32_t wx, std::uint32_t wy, int n,
                   std::uint32_t* out) {
    return HWY_DYNAMIC_DISPATCH(TranslatedSpan)(r0, r1, wx, wy, n, out);
}

void bilinearRun(const std::uint32_t* tex, std::size_t pitch, std::int64_t gx, std::int64_t gy, std::int64_t dfx,
                 std::int64_t dfy, int n, std::uint32_t* out) {
    HWY_DYNAMIC_DISPATCH(BilinearRun)(tex, pitch, gx, gy, dfx, dfy, n, out);
}

const char* dispatchedTarget() { return HWY_DYNAMIC_DISPATCH(TargetName)(); }

namespace {
std::int64_t chosen = 0;  // the target useTarget() chose, 0 for the widest
}  // namespace

std::vector<std::string> runnableTargets() {
    hwy::SetSupportedTargetsForTest(0);
    std::vector<std::string> names;
    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) names.emplace_back(hwy::TargetName(target));
    hwy::SetSupportedTargetsForTest(chosen);
    return names;
}

bool useTarget(const std::string& name) {
    std::int64_t wanted = 0;
    hwy::SetSupportedTargetsForTest(0);
    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets())
        if (name == hwy::TargetName(target)) wanted = target;
    const bool found = name.empty() || wanted != 0;
    if (found) chosen = wanted;
    hwy::SetSupportedTargetsForTest(chosen);
    return found;
}

}  // namespace engine::kernels
#endif  // HWY_ONCE
