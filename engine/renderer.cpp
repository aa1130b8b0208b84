#include "engine/renderer.h"

#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/image.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/ref.h"
#include "engine/renderer_kernels.h"
#include "engine/texture.h"

namespace engine {
namespace {

// ---- Geometry in double: the per-draw set-up runs in double so that large positions and
// strong magnifications keep their precision; only the per-pixel stepping is fixed-point.

// x' = a·x + c·y + tx, y' = b·x + d·y + ty (the layout of AffineTransform).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine from(const AffineTransform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b,        b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d,        a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    double det() const { return a * d - b * c; }
    std::optional<Affine> inverse() const {
        const double k = det();
        if (!std::isfinite(k) || std::abs(k) < 1e-12) return std::nullopt;
        const double ia = d / k, ib = -b / k, ic = -c / k, id = a / k;
        return Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    bool finite() const {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(tx) &&
               std::isfinite(ty);
    }
};

// A box of whole pixels, [x0, x1) × [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    PixelBox intersect(const PixelBox& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

// ⌈v⌉ limited to [lo, hi]; NaN gives lo. Inline, unlike std::ceil on a plain x86-64 target.
inline int ceilWithin(double v, int lo, int hi) {
    if (!(v > double(lo))) return lo;
    if (v >= double(hi)) return hi;
    const int i = int(v);
    return i + (double(i) < v ? 1 : 0);
}

// Pixel index range whose centres i + 0.5 lie in [lo, hi), limited to [minIndex, maxIndex).
void centreRange(double lo, double hi, int minIndex, int maxIndex, int& first, int& end) {
    first = ceilWithin(lo - 0.5, minIndex, maxIndex);
    end = ceilWithin(hi - 0.5, minIndex, maxIndex);
}

// The x range where 0 <= k·x + m < 1, as [lo, hi); empty when lo >= hi. perK is 1 / k, worked
// out once per draw (0 when k is 0).
inline void unitRange(double k, double perK, double m, double& lo, double& hi) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    if (std::abs(k) < 1e-15) {
        if (m >= 0.0 && m < 1.0) {
            lo = -kInf, hi = kInf;
        } else {
            lo = 0.0, hi = 0.0;
        }
        return;
    }
    const double r0 = -m * perK, r1 = (1.0 - m) * perK;
    lo = std::min(r0, r1);
    hi = std::max(r0, r1);
}
inline double reciprocal(double k) { return std::abs(k) < 1e-15 ? 0.0 : 1.0 / k; }
void unitRange(double k, double m, double& lo, double& hi) { unitRange(k, reciprocal(k), m, lo, hi); }

// ---- Pixel arithmetic on premultiplied 0xAARRGGBB (engine/renderer_kernels.h).

using kernels::addSaturated;
using kernels::alphaOf;
using kernels::lerpPixel;
using kernels::scalePixel;

std::uint32_t premultiply(const Color4B& c) {
    auto mul = [](unsigned v, unsigned a) { return (v * a + 127) / 255; };
    return (std::uint32_t(c.a) << 24) | (mul(c.r, c.a) << 16) | (mul(c.g, c.a) << 8) | mul(c.b, c.a);
}

inline std::uint32_t factorValue(BlendFactor f, std::uint32_t src, std::uint32_t dst) {
    switch (f) {
        case BlendFactor::Zero: return 0;
        case BlendFactor::One: return 255;
        case BlendFactor::SrcAlpha: return alphaOf(src);
        case BlendFactor::OneMinusSrcAlpha: return 255 - alphaOf(src);
        case BlendFactor::DstAlpha: return alphaOf(dst);
        case BlendFactor::OneMinusDstAlpha: return 255 - alphaOf(dst);
    }
    return 0;
}

// Blends n source pixels onto n destination pixels. The game's blend functions get loops of
// their own; every other pair goes through the general per-pixel factors.
void blendSpan(std::uint32_t* dst, const std::uint32_t* src, int n, const BlendFunc& blend) {
    using F = BlendFactor;
    using K = kernels::Blend;
    if (blend == BlendFunc{F::One, F::OneMinusSrcAlpha}) return kernels::blend(K::Over, dst, src, n);
    if (blend == BlendFunc{F::SrcAlpha, F::One}) return kernels::blend(K::AddScaled, dst, src, n);
    if (blend == BlendFunc{F::One, F::One}) return kernels::blend(K::Add, dst, src, n);
    if (blend == BlendFunc{F::Zero, F::OneMinusSrcAlpha}) return kernels::blend(K::Erase, dst, src, n);
    if (blend == BlendFunc{F::SrcAlpha, F::OneMinusSrcAlpha}) return kernels::blend(K::AlphaOver, dst, src, n);
    for (int i = 0; i < n; ++i) {
        const std::uint32_t s = src[i], d = dst[i];
        dst[i] = addSaturated(scalePixel(s, factorValue(blend.src, s, d)), scalePixel(d, factorValue(blend.dst, s, d)));
    }
}

// The pixman operator that computes the blend function on premultiplied pixels, if any.
std::optional<pixman_op_t> pixmanOperator(const BlendFunc& blend) {
    using F = BlendFactor;
    struct Entry {
        F src, dst;
        pixman_op_t op;
    };
    static constexpr Entry kTable[] = {
        {F::Zero, F::Zero, PIXMAN_OP_CLEAR},
        {F::One, F::Zero, PIXMAN_OP_SRC},
        {F::Zero, F::One, PIXMAN_OP_DST},
        {F::One, F::OneMinusSrcAlpha, PIXMAN_OP_OVER},
        {F::OneMinusDstAlpha, F::One, PIXMAN_OP_OVER_REVERSE},
        {F::DstAlpha, F::Zero, PIXMAN_OP_IN},
        {F::Zero, F::SrcAlpha, PIXMAN_OP_IN_REVERSE},
        {F::OneMinusDstAlpha, F::Zero, PIXMAN_OP_OUT},
        {F::Zero, F::OneMinusSrcAlpha, PIXMAN_OP_OUT_REVERSE},
        {F::DstAlpha, F::OneMinusSrcAlpha, PIXMAN_OP_ATOP},
        {F::OneMinusDstAlpha, F::SrcAlpha, PIXMAN_OP_ATOP_REVERSE},
        {F::OneMinusDstAlpha, F::OneMinusSrcAlpha, PIXMAN_OP_XOR},
        {F::One, F::One, PIXMAN_OP_ADD},
    };
    for (const Entry& e : kTable)
        if (e.src == blend.src && e.dst == blend.dst) return e.op;
    return std::nullopt;
}

// Pixman's fixed-point coordinates hold about ±32767.
constexpr double kPixmanCoordinateLimit = 30000.0;

struct PixmanImage {
    pixman_image_t* image = nullptr;
    PixmanImage() = default;
    explicit PixmanImage(pixman_image_t* i) : image(i) {}
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
    ~PixmanImage() {
        if (image) pixman_image_unref(image);
    }
};

pixman_image_t* wrapPixels(std::uint32_t* pixels, int width, int height, int stridePixels) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, pixels, stridePixels * int(sizeof(std::uint32_t)));
}

// For an unrotated, scaled draw the texel columns a frame column samples are the same on every
// row, so they are worked out once per draw: for the frame column box.x0 + i, the left texel of
// its pair (counted from first) and the weight, 0..256, of the right one, clamped as Sampler
// clamps. The weight is stored twice over, in both 16-bit halves, as the kernels take it.
struct ColumnTable {
    int x0 = 0;      // the frame column of entry 0
    int first = 0;   // the lowest left texel; index[i] is counted from it
    int count = 0;   // texels from first that the pairs reach, the right ones included
    std::vector<std::int32_t> index;
    std::vector<std::uint32_t> weight;

    // Fills the table for frame columns [fromX, toX) whose sample positions (16.16 texels,
    // texel centres at whole values) start at fx and step by dfx, clamped to [xlo, xhi] and
    // paired within those columns (xhi > xlo).
    void build(int fromX, int toX, std::int64_t fx, std::int64_t dfx, int xlo, int xhi) {
        const int n = toX - fromX;
        x0 = fromX;
        index.resize(std::size_t(n));
        weight.resize(std::size_t(n));
        const std::int64_t lo = std::int64_t(xlo) << 16, hi = std::int64_t(xhi) << 16;
        int lowest = xhi, highest = xlo;
        for (int i = 0; i < n; ++i) {
            const std::int64_t c = std::clamp(fx + dfx * i, lo, hi);
            const int left = std::min(int(c >> 16), xhi - 1);
            const std::uint32_t w = std::uint32_t((c - (std::int64_t(left) << 16)) >> 8);
            index[std::size_t(i)] = left;
            weight[std::size_t(i)] = w * 0x00010001u;
            lowest = std::min(lowest, left);
            highest = std::max(highest, left);
        }
        first = n > 0 ? lowest : xlo;
        count = n > 0 ? highest + 2 - lowest : 0;
        for (std::int32_t& i : index) i -= first;
    }
};


PixelBox frameBox(int w, int h) { return {0, 0, w, h}; }


// A cheap first test in float, before any set-up: true when the transformed rectangle lies
// wholly beyond one edge of the clip box, by more than a pixel so rounding cannot matter. The
// exact coverage test follows for everything else (non-finite values included).
bool clearlyMisses(const Rect& dest, const AffineTransform& t, const PixelBox& clip) {
    const float x0 = dest.origin.x, y0 = dest.origin.y, x1 = x0 + dest.size.width, y1 = y0 + dest.size.height;
    const float ax = t.a * x0 + t.c * y0 + t.tx, ay = t.b * x0 + t.d * y0 + t.ty;
    const float bx = t.a * x1 + t.c * y0 + t.tx, by = t.b * x1 + t.d * y0 + t.ty;
    const float cx = t.a * x0 + t.c * y1 + t.tx, cy = t.b * x0 + t.d * y1 + t.ty;
    const float dx = t.a * x1 + t.c * y1 + t.tx, dy = t.b * x1 + t.d * y1 + t.ty;
    const float minX = std::min(std::min(ax, bx), std::min(cx, dx)), maxX = std::max(std::max(ax, bx), std::max(cx, dx));
    const float minY = std::min(std::min(ay, by), std::min(cy, dy)), maxY = std::max(std::max(ay, by), std::max(cy, dy));
    return maxX < float(clip.x0) - 1.0f || minX > float(clip.x1) + 1.0f || maxY < float(clip.y0) - 1.0f ||
           minY > float(clip.y1) + 1.0f;
}

// Everything a draw needs once its geometry is known.
struct QuadSetup {
    Affine frameToUnit;  // frame pixel coordinates -> (u, v) in the unit square of dest
    PixelBox box;        // the quad's pixel box cut to the clip
};

// Maps the unit square onto dest in node space and then onto the frame; returns nothing when
// the quad is degenerate, not finite, or misses the clip box (culled).
std::optional<QuadSetup> setUpQuad(const Rect& dest, const AffineTransform& nodeToFrame, const PixelBox& clip,
                                   bool& culled) {
    culled = false;
    const Affine unitToNode{dest.size.width, 0, 0, dest.size.height, dest.origin.x, dest.origin.y};
    const Affine unitToFrame = Affine::from(nodeToFrame) * unitToNode;
    if (!unitToFrame.finite()) return std::nullopt;
    const double xs[4] = {unitToFrame.tx, unitToFrame.tx + unitToFrame.a, unitToFrame.tx + unitToFrame.c,
                          unitToFrame.tx + unitToFrame.a + unitToFrame.c};
    const double ys[4] = {unitToFrame.ty, unitToFrame.ty + unitToFrame.b, unitToFrame.ty + unitToFrame.d,
                          unitToFrame.ty + unitToFrame.b + unitToFrame.d};
    PixelBox box;
    centreRange(*std::min_element(xs, xs + 4), *std::max_element(xs, xs + 4), clip.x0, clip.x1, box.x0, box.x1);
    centreRange(*std::min_element(ys, ys + 4), *std::max_element(ys, ys + 4), clip.y0, clip.y1, box.y0, box.y1);
    if (box.empty()) {
        culled = true;
        return std::nullopt;
    }
    const std::optional<Affine> inverse = unitToFrame.inverse();
    if (!inverse) return std::nullopt;
    return QuadSetup{*inverse, box};
}

// Calls span(y, x0, x1) for every run of covered pixels of each row; with a mask, only for the
// runs where the mask passes.
template <class SpanFn>
void forEachSpan(const QuadSetup& q, const std::uint8_t* mask, int stride, SpanFn&& span) {
    const Affine& m = q.frameToUnit;
    const double perA = reciprocal(m.a), perB = reciprocal(m.b);
    // Without rotation u depends on x alone and v on y alone: one span across for every row
    // whose centre lies inside vertically.
    const bool axisAligned = m.b == 0.0 && m.c == 0.0;
    int x0 = 0, x1 = 0;
    if (axisAligned) {
        double lo, hi;
        unitRange(m.a, perA, m.tx, lo, hi);
        centreRange(lo, hi, q.box.x0, q.box.x1, x0, x1);
        if (x0 >= x1) return;
    }
    for (int y = q.box.y0; y < q.box.y1; ++y) {
        const double yc = y + 0.5;
        if (axisAligned) {
            const double v = m.d * yc + m.ty;
            if (!(v >= 0.0 && v < 1.0)) continue;
        } else {
            double ulo, uhi, vlo, vhi;
            unitRange(m.a, perA, m.c * yc + m.tx, ulo, uhi);
            unitRange(m.b, perB, m.d * yc + m.ty, vlo, vhi);
            centreRange(std::max(ulo, vlo), std::min(uhi, vhi), q.box.x0, q.box.x1, x0, x1);
            if (x0 >= x1) continue;
        }
        if (!mask) {
            span(y, x0, x1);
            continue;
        }
        const std::uint8_t* row = mask + std::size_t(y) * std::size_t(stride);
        int x = x0;
        while (x < x1) {
            while (x < x1 && !row[x]) ++x;
            const int start = x;
            while (x < x1 && row[x]) ++x;
            if (start < x) span(y, start, x);
        }
    }
}

// The bilinear mix of a 2 × 2 block of texels whose left column is at tx in rows r0 and r1
// (so tx + 1 must be a texel of both rows), weights wx, wy in 0..256 (of 256) on the right
// column and the bottom row.
inline std::uint32_t bilinearBlock(const std::uint32_t* r0, const std::uint32_t* r1, int tx, std::uint32_t wx,
                                   std::uint32_t wy) {
    return lerpPixel(lerpPixel(r0[tx], r1[tx], wy), lerpPixel(r0[tx + 1], r1[tx + 1], wy), wx);
}

// The steps i in [first, end) ⊆ [0, n) at which f + i·df stays within [lo, hi].
// perStep is 1 / df, worked out once per draw.
void stepsWithin(std::int64_t f, std::int64_t df, double perStep, std::int64_t lo, std::int64_t hi, int n, int& first,
                 int& end) {
    if (df == 0) {
        first = 0;
        end = f >= lo && f <= hi ? n : 0;
        return;
    }
    double a = double(lo - f) * perStep, b = double(hi - f) * perStep;
    if (df < 0) std::swap(a, b);
    first = ceilWithin(a, 0, n);
    // ⌊b⌋ + 1 is the ceiling of the next value up, near enough: the integers check below.
    end = std::max(first, ceilWithin(b + 1e-9, first, n));
    // The division may round across a boundary; the integers decide.
    auto inside = [&](int i) {
        const std::int64_t v = f + df * i;
        return v >= lo && v <= hi;
    };
    while (first < end && !inside(first)) ++first;
    while (end > first && !inside(end - 1)) --end;
}


// v rounded to the nearest whole number and limited to [lo, hi].
inline int wholeWithin(double v, int lo, int hi) {
    return v >= double(hi) ? hi : (v > double(lo) ? int(std::lround(v)) : lo);
}

// 16.16 fixed point, rounded to nearest. Values beyond any texture are pinned far outside it
// (they only occur for quads too small to cover a pixel centre), so the conversion is defined.
inline std::int64_t toFixed(double v) {
    constexpr double kLimit = 1e12;
    v = std::clamp(v, -kLimit, kLimit);
    return std::int64_t(v * 65536.0 + (v >= 0.0 ? 0.5 : -0.5));
}

// Source pixels for one span, bilinearly sampled from the texture with samples clamped to
// [xmin, xmax] × [ymin, ymax] (whole texel indices).
struct Sampler {
    const std::uint32_t* texels;
    int stride;
    int xmin, xmax, ymin, ymax;
    Affine frameToTexel;        // frame coordinates -> continuous texel coordinates
    bool nearest;               // an exact whole-texel translation (scale ±1): no filtering needed
    std::uint32_t* columns;     // scratch of a texture row's width
    const ColumnTable* table;   // the draw's columns worked out for every row, or null
    // Per-pixel steps along a row in 16.16 texels, and their reciprocals (0 for no step).
    std::int64_t stepX = toFixed(frameToTexel.a), stepY = toFixed(frameToTexel.b);
    double perStepX = stepX ? 1.0 / double(stepX) : 0.0, perStepY = stepY ? 1.0 / double(stepY) : 0.0;

    // Fills out with the span's pixels and returns it, or, for an unfiltered run lying inside
    // the source, returns the texture's own pixels without copying.
    const std::uint32_t* sample(int y, int x0, int x1, std::uint32_t* out) const {
        // Copies in locals: stores to out could otherwise alias the members.
        const std::uint32_t* const tex = texels;
        const std::size_t pitch = std::size_t(stride);
        const int xlo = xmin, xhi = xmax, ylo = ymin, yhi = ymax;
        const Affine& m = frameToTexel;
        const double yc = y + 0.5, xc = x0 + 0.5;
        // Texel-centre coordinates: texel i's centre is at i + 0.5.
        const double px = m.a * xc + m.c * yc + m.tx - 0.5;
        const double py = m.b * xc + m.d * yc + m.ty - 0.5;
        const int n = x1 - x0;
        if (nearest) {
            const std::uint32_t* row = tex + std::size_t(wholeWithin(py, ylo, yhi)) * pitch;
            const int step = m.a > 0 ? 1 : -1;
            // Far outside the source every texel index clamps the same, so large ones are cut.
            int tx = wholeWithin(px, -(1 << 29), 1 << 29);
            const int lastTx = tx + step * (n - 1);
            if (std::min(tx, lastTx) >= xlo && std::max(tx, lastTx) <= xhi) {
                if (step == 1) return row + tx;
                for (int i = 0; i < n; ++i) out[i] = row[tx - i];
            } else {
                for (int i = 0; i < n; ++i, tx += step) out[i] = row[std::clamp(tx, xlo, xhi)];
            }
            return out;
        }
        std::int64_t fx = toFixed(px), fy = toFixed(py);
        const std::int64_t dfx = stepX, dfy = stepY;
        const std::int64_t loX = std::int64_t(xlo) << 16, hiX = std::int64_t(xhi) << 16;
        const std::int64_t loY = std::int64_t(ylo) << 16, hiY = std::int64_t(yhi) << 16;
        // A sample on the last column or row is taken as the pair before it with all the
        // weight on the edge, so every 2 × 2 block stays inside the source.
        const bool wide = xhi > xlo, tall = yhi > ylo;
        const int nextColumn = wide ? 1 : 0;
        const std::size_t nextRow = tall ? pitch : 0;
        const int lastPairX = xhi - nextColumn, lastPairY = yhi - (tall ? 1 : 0);
        // Index of the left (upper) texel of the pair and the weight, 0..256, of the other.
        auto split = [](std::int64_t c, int lastPair, int& index) {
            index = std::min(int(c >> 16), lastPair);
            return std::uint32_t((c - (std::int64_t(index) << 16)) >> 8);
        };
        if (dfy == 0) {
            // No rotation: one pair of texture rows for the whole span.
            int ty;
            const std::uint32_t wy = split(std::clamp(fy, loY, hiY), lastPairY, ty);
            const std::uint32_t* r0 = tex + std::size_t(ty) * pitch;
            const std::uint32_t* r1 = r0 + nextRow;
            if (table) {
                // Rows landing on a texel row need no mixing down.
                const std::uint32_t* src = r0 + table->first;
                if (tall && wy != 0) {
                    kernels::mixDown(src, r1 + table->first, wy, table->count, columns);
                    src = columns;
                }
                const std::size_t at = std::size_t(x0 - table->x0);
                kernels::lerpColumns(src, table->index.data() + at, table->weight.data() + at, n, out);
                return out;
            }
            if (wide) {
                auto edge = [&](int i) {
                    int tx;
                    const std::uint32_t wx = split(std::clamp(fx + dfx * i, loX, hiX), lastPairX, tx);
                    out[i] = bilinearBlock(r0, r1, tx, wx, wy);
                };
                int first = 0, end = 0;
                stepsWithin(fx, dfx, perStepX, loX, (std::int64_t(lastPairX) << 16) | 0xFFFF, n, first, end);
                for (int i = 0; i < first; ++i) edge(i);
                int i = first;
                if (dfx == (std::int64_t(1) << 16)) {
                    // Moved by a fraction of a texel, not scaled: the same weights for every pixel.
                    const int tx = int((fx + dfx * first) >> 16);
                    i += kernels::translatedSpan(r0 + tx, r1 + tx, std::uint32_t(fx >> 8) & 0xFF, wy, end - first, out + first);
                }
                for (std::int64_t f = fx + dfx * i; i < end; ++i, f += dfx)
                    out[i] = bilinearBlock(r0, r1, int(f >> 16), std::uint32_t(f >> 8) & 0xFF, wy);
                for (i = end; i < n; ++i) edge(i);
                return out;
            }
        }
        if (wide && tall) {
            auto edge = [&](int i) {
                int tx, ty;
                const std::uint32_t wx = split(std::clamp(fx + dfx * i, loX, hiX), lastPairX, tx);
                const std::uint32_t wy = split(std::clamp(fy + dfy * i, loY, hiY), lastPairY, ty);
                const std::uint32_t* r0 = tex + std::size_t(ty) * pitch;
                out[i] = bilinearBlock(r0, r0 + pitch, tx, wx, wy);
            };
            // Where every 2 × 2 block lies inside the source, no clamping is needed.
            int firstX, endX, firstY, endY;
            stepsWithin(fx, dfx, perStepX, loX, (std::int64_t(lastPairX) << 16) | 0xFFFF, n, firstX, endX);
            stepsWithin(fy, dfy, perStepY, loY, (std::int64_t(lastPairY) << 16) | 0xFFFF, n, firstY, endY);
            const int first = std::max(firstX, firstY);
            const int end = std::max(first, std::min(endX, endY));
            for (int i = 0; i < first; ++i) edge(i);
            kernels::bilinearRun(tex, pitch, fx + dfx * first, fy + dfy * first, dfx, dfy, end - first, out + first);
            for (int i = end; i < n; ++i) edge(i);
            return out;
        }
        // A source one texel wide or high: the missing neighbour is the texel itself.
        for (int i = 0; i < n; ++i, fx += dfx, fy += dfy) {
            int tx, ty;
            const std::uint32_t wx = split(std::clamp(fx, loX, hiX), lastPairX, tx);
            const std::uint32_t wy = split(std::clamp(fy, loY, hiY), lastPairY, ty);
            const std::uint32_t* r0 = tex + std::size_t(ty) * pitch;
            const std::uint32_t* r1 = r0 + nextRow;
            out[i] = lerpPixel(lerpPixel(r0[tx], r1[tx], wy), lerpPixel(r0[tx + nextColumn], r1[tx + nextColumn], wy), wx);
        }
        return out;
    }
};

// Colour multiplies RGB, opacity all four channels.
void modulateSpan(std::uint32_t* p, int n, const Color3B& color, std::uint8_t opacity) {
    if (color == kWhite3B && opacity == 255) return;
    const std::uint32_t fr = (std::uint32_t(color.r) * opacity + 127) / 255;
    const std::uint32_t fg = (std::uint32_t(color.g) * opacity + 127) / 255;
    const std::uint32_t fb = (std::uint32_t(color.b) * opacity + 127) / 255;
    kernels::modulate(p, n, (fr << 16) | fb, (std::uint32_t(opacity) << 16) | fg);
}

bool isWhole(double v) { return std::abs(v - std::round(v)) < 1e-6; }

// ---- Bands and their threads

// Threads that each take bands of a frame in turn; the thread that asks for a run takes bands
// too. Started once and stopped (joined) with the renderer.
class BandPool {
public:
    explicit BandPool(int workers) {
        m_threads.reserve(std::size_t(workers));
        for (int i = 0; i < workers; ++i) m_threads.emplace_back([this] { work(); });
    }
    ~BandPool() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads) t.join();
    }
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    int workers() const { return int(m_threads.size()); }

    // Calls job(i) once for every i in [0, count), spread over the threads; returns when all
    // calls have returned.
    void run(int count, const std::function<void(int)>& job) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_job = &job;
            m_count = count;
            m_next.store(0, std::memory_order_relaxed);
            m_busy = int(m_threads.size());
            ++m_generation;
        }
        m_wake.notify_all();
        take(job, count);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_busy == 0; });
        m_job = nullptr;
    }

private:
    void take(const std::function<void(int)>& job, int count) {
        for (int i = m_next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = m_next.fetch_add(1, std::memory_order_relaxed))
            job(i);
    }
    void work() {
        std::uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job;
            int count;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
                if (m_stopping) return;
                seen = m_generation;
                job = m_job;
                count = m_count;
            }
            take(*job, count);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (--m_busy == 0) m_done.notify_one();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    const std::function<void(int)>* m_job = nullptr;
    int m_count = 0;
    std::atomic<int> m_next{0};
    int m_busy = 0;
    std::uint64_t m_generation = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

// One call of the drawing interface, as recorded for the bands.
struct Command {
    enum class Kind : std::uint8_t {
        Clear,
        Texture,
        Fill,
        PushClip,
        PopClip,
        // A stencil in three steps: its draws go to the level's raster after BeginStencil;
        // EndStencilDraw and StencilMask each wait for every band (the next step needs the
        // box that all bands' draws and passing pixels make up).
        BeginStencil,
        EndStencilDraw,
        StencilMask,
        PopStencil,
    };
    Kind kind = Kind::Clear;
    bool flipX = false, flipY = false;
    std::uint8_t opacity = 255;
    Color3B color;
    std::uint32_t fill = 0;  // Clear, Fill: the premultiplied colour
    BlendFunc blend;
    std::size_t level = 0;   // the stencil steps: the mask level
    float threshold = 0.0f;  // StencilMask
    bool hasStencil = false;  // BeginStencil
    const Texture* texture = nullptr;
    Rect source, dest;
    AffineTransform transform;
    PixelBox box;  // PushClip: the rectangle's pixels

    bool waitsForAllBands() const { return kind == Kind::EndStencilDraw || kind == Kind::StencilMask; }
};

// A stencil level's pixels, shared by the bands (each writes its own rows).
struct MaskLevel {
    std::vector<std::uint8_t> mask;
    // All zero outside `drawn`, where the stencil of its last use drew.
    std::vector<std::uint32_t> raster;
    PixelBox drawn;
};

enum class ClipKind { Rect, Stencil };
struct Clip {
    PixelBox box;
    ClipKind kind;
};

// The rows one band draws and its own state as it goes through the commands; every band goes
// through all of them, so the clip and stencil stacks of all bands agree.
struct Band {
    int y0 = 0, y1 = 0;
    bool countsStats = false;  // one band counts each draw
    Renderer::Stats stats;

    std::vector<Clip> clips;
    std::size_t depth = 0;
    const std::uint8_t* activeMask = nullptr;  // null: no stencil applies
    std::uint32_t* redirect = nullptr;         // non-null while a stencil is drawn
    PixelBox* redirectDrawn = nullptr;         // grows to hold this band's draws into the redirect
    struct Level {
        const std::uint8_t* previousMask = nullptr;
        std::uint32_t* previousRedirect = nullptr;
        PixelBox* previousRedirectDrawn = nullptr;
        bool masked = false;
        PixelBox drawn, passing;  // this band's part
    };
    std::vector<Level> levels;
    // While a stencil whose draws do not apply (nothing to clip to) is skipped, its level.
    std::optional<std::size_t> skipping;
    bool stepApplied = false;  // whether the last waiting step did its work

    std::vector<std::uint32_t> span;     // one row of source pixels
    std::vector<std::uint32_t> columns;  // texel columns mixed down, for a column table's rows
    ColumnTable table;                   // the column table of the current draw, if it uses one

    void reset(int from, int to, bool counts) {
        y0 = from, y1 = to, countsStats = counts;
        clips.clear();
        depth = 0;
        activeMask = nullptr;
        redirect = nullptr;
        redirectDrawn = nullptr;
        skipping.reset();
    }
    PixelBox clip(int w, int h) const { return clips.empty() ? frameBox(w, h) : clips.back().box; }
    PixelBox rowsOf(PixelBox b) const {
        b.y0 = std::max(b.y0, y0);
        b.y1 = std::min(b.y1, y1);
        return b;
    }
    // Records that a draw may write the box of the current target.
    void noteDraw(const PixelBox& box) {
        if (!redirect || !redirectDrawn || box.empty()) return;
        PixelBox& d = *redirectDrawn;
        d = d.empty() ? box
                      : PixelBox{std::min(d.x0, box.x0), std::min(d.y0, box.y0), std::max(d.x1, box.x1),
                                 std::max(d.y1, box.y1)};
    }
};

PixelBox unite(const PixelBox& a, const PixelBox& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// A frame whose recorded draws cover fewer pixels than this is drawn on the calling thread:
// waking the pool would cost more than it saves.
constexpr double kPixelsWorthBands = 65536.0;
// Bands per thread: more bands than threads even out frames whose busy part is a few rows
// high; each band works out every draw's set-up again.
constexpr int kBandsPerThread = 3;
constexpr int kMinBandRows = 16;

}  // namespace

// ---- State behind the public calls.

struct Renderer::Impl {
    explicit Impl(Renderer& r) : owner(r) {}
    ~Impl() {
        if (Impl::recordingHere == this) Impl::recordingHere = nullptr;
        releaseRetained();
    }

    // The renderer that is recording draws on this thread, if any: its draws go before any
    // other renderer's, which may be drawing into a texture that the recorded draws read.
    static thread_local Impl* recordingHere;

    Renderer& owner;
    std::vector<std::unique_ptr<MaskLevel>> maskLevels;  // kept between frames for reuse
    // The pushes not yet popped, as the calls made them.
    std::vector<ClipKind> pushed;
    std::size_t stencilDepth = 0;

    Band immediate;  // the calls made outside a recording draw at once in this one band
    bool recording = false;
    std::vector<Command> commands;
    std::vector<Texture*> retained;  // the textures of the recorded draws, until they are drawn
    double recordedPixels = 0.0;     // the pixels the recorded draws may cover, near enough
    std::size_t bandsInUse = 0;      // 0 until the recording's first draw chooses them
    std::vector<std::unique_ptr<Band>> bands;
    std::unique_ptr<BandPool> pool;

    std::vector<RefPtr<Node>> once;

    void releaseRetained() {
        for (Texture* t : retained) t->release();
        retained.clear();
    }

    // ---- Commands

    void submit(const Command& c);
    void startRecording();
    void flush();
    void endRecording();
    void runBands(std::size_t from, std::size_t to);
    void run(Band& band, const Command& c);
    void afterAllBands(const Command& c, Band* const* all, std::size_t count);

    void clear(Band& band, const Command& c);
    void drawTexture(Band& band, const Command& c);
    void fillRect(Band& band, const Command& c);
    void beginStencil(Band& band, const Command& c);
    void endStencilDraw(Band& band, const Command& c);
    void stencilMask(Band& band, const Command& c);
    void popStencil(Band& band);

    std::uint32_t* target(const Band& band) {
        if (band.redirect) return band.redirect;
        return owner.m_texture ? owner.m_texture->mutablePixels().data() : owner.m_own.data();
    }
};

thread_local Renderer::Impl* Renderer::Impl::recordingHere = nullptr;

Renderer::Renderer(int widthPixels, int heightPixels) : m_impl(std::make_unique<Impl>(*this)) {
    const bool fits = widthPixels >= 1 && heightPixels >= 1 && widthPixels <= kMaxImageSide &&
                      heightPixels <= kMaxImageSide &&
                      std::int64_t(widthPixels) * heightPixels <= kMaxImagePixels;
    if (!fits) {
        diagnosticf("renderer: frame size %d x %d is not usable; drawing nothing", widthPixels, heightPixels);
        return;
    }
    m_width = widthPixels;
    m_height = heightPixels;
    m_own.assign(std::size_t(m_width) * std::size_t(m_height), 0xFF000000u);
    m_impl->immediate.reset(0, m_height, true);
}

Renderer::Renderer(Texture& target) : m_texture(&target), m_impl(std::make_unique<Impl>(*this)) {
    m_texture->retain();
    m_width = target.pixelsWide();
    m_height = target.pixelsHigh();
    if (m_width < 1 || m_height < 1) m_width = m_height = 0;
    m_impl->immediate.reset(0, m_height, true);
}

Renderer::~Renderer() {
    m_impl->once.clear();
    m_impl.reset();
    if (m_texture) m_texture->release();
}

int Renderer::defaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(int(cores), 1, kMaxThreads);
}

void Renderer::setThreads(int threads) {
    if (threads < 1 || threads > kMaxThreads) {
        diagnosticf("renderer: %d threads is not a usable count; using %d", threads,
                    std::clamp(threads, 1, kMaxThreads));
        threads = std::clamp(threads, 1, kMaxThreads);
    }
    if (threads == m_threads) return;
    m_impl->flush();
    m_threads = threads;
    m_impl->pool.reset();
}

const std::vector<std::uint32_t>& Renderer::pixels() const { return m_texture ? m_texture->pixels() : m_own; }

std::uint32_t Renderer::pixel(int x, int y) const {
    if (!targetUsable() || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return pixels()[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
}

bool Renderer::targetUsable() const {
    return m_width > 0 && pixels().size() == std::size_t(m_width) * std::size_t(m_height);
}

AffineTransform Renderer::designToFrame(Size designSize, int widthPixels, int heightPixels) {
    const float w = float(widthPixels), h = float(heightPixels);
    const float dw = designSize.width > 0.0f ? designSize.width : w;
    const float dh = designSize.height > 0.0f ? designSize.height : h;
    return {w / dw, 0.0f, 0.0f, -h / dh, 0.0f, h};
}

// ---- Recording and drawing the bands

void Renderer::Impl::submit(const Command& c) {
    if (recording) {
        commands.push_back(c);
        if (c.texture) {
            Texture* t = const_cast<Texture*>(c.texture);
            t->retain();
            retained.push_back(t);
        }
        return;
    }
    // Another renderer's recorded draws may read the texture this one draws into.
    if (Impl::recordingHere && Impl::recordingHere != this) Impl::recordingHere->flush();
    run(immediate, c);
    if (c.waitsForAllBands()) {
        Band* one = &immediate;
        afterAllBands(c, &one, 1);
    }
    owner.m_stats.rasterised += immediate.stats.rasterised;
    owner.m_stats.culled += immediate.stats.culled;
    immediate.stats = {};
}

void Renderer::Impl::startRecording() {
    if (Impl::recordingHere && Impl::recordingHere != this) Impl::recordingHere->flush();
    recording = true;
    bandsInUse = 0;
    recordedPixels = 0.0;
}

void Renderer::Impl::endRecording() {
    flush();
    recording = false;
    if (Impl::recordingHere == this) Impl::recordingHere = nullptr;
}

// Draws what was recorded so far; the bands keep their state for the rest of the recording.
void Renderer::Impl::flush() {
    if (!recording || commands.empty()) return;
    if (bandsInUse == 0) {
        const int h = owner.m_height;
        const int threads = owner.m_threads;
        std::size_t count = 1;
        if (threads > 1 && recordedPixels >= kPixelsWorthBands)
            count = std::size_t(std::clamp(std::min(threads * kBandsPerThread, h / kMinBandRows), 1, h));
        while (bands.size() < count) bands.push_back(std::make_unique<Band>());
        for (std::size_t i = 0; i < count; ++i)
            bands[i]->reset(int(std::int64_t(h) * std::int64_t(i) / std::int64_t(count)),
                            int(std::int64_t(h) * std::int64_t(i + 1) / std::int64_t(count)), i == 0);
        bandsInUse = count;
        if (count > 1 && (!pool || pool->workers() != threads - 1)) pool = std::make_unique<BandPool>(threads - 1);
    }
    std::size_t from = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (!commands[i].waitsForAllBands()) continue;
        runBands(from, i + 1);
        afterAllBands(commands[i], reinterpret_cast<Band* const*>(bands.data()), bandsInUse);
        from = i + 1;
    }
    runBands(from, commands.size());
    commands.clear();
    releaseRetained();
    Band& counter = *bands[0];
    owner.m_stats.rasterised += counter.stats.rasterised;
    owner.m_stats.culled += counter.stats.culled;
    counter.stats = {};
}

void Renderer::Impl::runBands(std::size_t from, std::size_t to) {
    if (from >= to) return;
    auto job = [&](int b) {
        Band& band = *bands[std::size_t(b)];
        for (std::size_t i = from; i < to; ++i) run(band, commands[i]);
    };
    if (bandsInUse == 1) return job(0);
    pool->run(int(bandsInUse), job);
}

void Renderer::Impl::run(Band& band, const Command& c) {
    using K = Command::Kind;
    if (band.skipping) {
        // Only the end of the skipped stencil's own draws matters.
        if (c.kind == K::EndStencilDraw && c.level == *band.skipping) {
            band.skipping.reset();
            band.stepApplied = false;
        }
        return;
    }
    switch (c.kind) {
        case K::Clear: clear(band, c); break;
        case K::Texture: drawTexture(band, c); break;
        case K::Fill: fillRect(band, c); break;
        case K::PushClip: band.clips.push_back({band.clip(owner.m_width, owner.m_height).intersect(c.box), ClipKind::Rect}); break;
        case K::PopClip:
            if (!band.clips.empty()) band.clips.pop_back();
            break;
        case K::BeginStencil: beginStencil(band, c); break;
        case K::EndStencilDraw: endStencilDraw(band, c); break;
        case K::StencilMask: stencilMask(band, c); break;
        case K::PopStencil: popStencil(band); break;
    }
}

void Renderer::Impl::clear(Band& band, const Command& c) {
    const int w = owner.m_width;
    const PixelBox rows = band.rowsOf(frameBox(w, owner.m_height));
    if (rows.empty()) return;
    std::uint32_t* p = target(band);
    band.noteDraw(rows);
    if (!pixman_fill(p, w, 32, 0, rows.y0, w, rows.y1 - rows.y0, c.fill))
        std::fill(p + std::size_t(rows.y0) * w, p + std::size_t(rows.y1) * w, c.fill);
}

void Renderer::Impl::beginStencil(Band& band, const Command& c) {
    const int w = owner.m_width, h = owner.m_height;
    if (band.levels.size() <= c.level) band.levels.resize(c.level + 1);
    Band::Level& own = band.levels[c.level];
    band.depth = c.level + 1;
    own.previousMask = band.activeMask;
    own.previousRedirect = band.redirect;
    own.previousRedirectDrawn = band.redirectDrawn;
    const PixelBox outer = band.clip(w, h);
    own.masked = c.hasStencil && owner.targetUsable() && !outer.empty();
    if (!own.masked) {
        band.skipping = c.level;
        return;
    }
    MaskLevel& level = *maskLevels[c.level];
    // Only what the stencil drew last time needs clearing: the rest of the raster is zero.
    const PixelBox dirty = band.rowsOf(level.drawn);
    for (int y = dirty.y0; y < dirty.y1; ++y)
        std::memset(level.raster.data() + std::size_t(y) * w + dirty.x0, 0,
                    std::size_t(dirty.x1 - dirty.x0) * sizeof(std::uint32_t));
    own.drawn = {0, 0, 0, 0};
    // The stencil draws unmasked into its own raster, inside the current clip.
    band.activeMask = nullptr;
    band.redirect = level.raster.data();
    band.redirectDrawn = &own.drawn;
    band.clips.push_back({outer, ClipKind::Stencil});
}

void Renderer::Impl::endStencilDraw(Band& band, const Command& c) {
    Band::Level& own = band.levels[c.level];
    band.clips.pop_back();
    band.redirect = own.previousRedirect;
    band.redirectDrawn = own.previousRedirectDrawn;
    band.stepApplied = true;
}

void Renderer::Impl::stencilMask(Band& band, const Command& c) {
    Band::Level& own = band.levels[c.level];
    band.stepApplied = own.masked;
    if (!own.masked) return;
    const int w = owner.m_width, h = owner.m_height;
    MaskLevel& level = *maskLevels[c.level];
    // An alpha threshold of 1 or more means no alpha test: any alpha counts. Pixels the
    // stencil did not draw have alpha 0 and never pass, so only its box is looked at; the
    // children are clipped to what passes.
    const float t = std::isfinite(c.threshold) ? std::clamp(c.threshold, 0.0f, 1.0f) : 0.0f;
    const std::uint32_t cut = t >= 1.0f ? 0u : std::uint32_t(std::floor(t * 255.0f));
    const PixelBox outer = band.clip(w, h);
    const PixelBox looked = band.rowsOf(outer.intersect(level.drawn));
    PixelBox passing{outer.x1, outer.y1, outer.x0, outer.y0};
    const std::uint8_t* outerMask = own.previousMask;
    for (int y = looked.y0; y < looked.y1; ++y) {
        const std::size_t row = std::size_t(y) * std::size_t(w);
        for (int x = looked.x0; x < looked.x1; ++x) {
            const bool pass = alphaOf(level.raster[row + x]) > cut && (!outerMask || outerMask[row + x]);
            level.mask[row + x] = pass ? 1 : 0;
            if (pass) {
                passing.x0 = std::min(passing.x0, x), passing.x1 = std::max(passing.x1, x + 1);
                passing.y0 = std::min(passing.y0, y), passing.y1 = std::max(passing.y1, y + 1);
            }
        }
    }
    own.passing = passing.empty() ? PixelBox{0, 0, 0, 0} : passing;
}

// The work of a step that needs every band's part: run once all bands are past it.
void Renderer::Impl::afterAllBands(const Command& c, Band* const* all, std::size_t count) {
    const int w = owner.m_width, h = owner.m_height;
    // Every band takes the same path through the commands; the first speaks for all.
    const bool applied = all[0]->stepApplied;
    if (c.kind == Command::Kind::EndStencilDraw) {
        if (!applied) return;
        PixelBox drawn{0, 0, 0, 0};
        for (std::size_t i = 0; i < count; ++i) drawn = unite(drawn, all[i]->levels[c.level].drawn);
        drawn = drawn.intersect(frameBox(w, h));
        maskLevels[c.level]->drawn = drawn.empty() ? PixelBox{0, 0, 0, 0} : drawn;
        return;
    }
    // StencilMask. Without a mask nothing passes: the clip box is empty.
    PixelBox passing{0, 0, 0, 0};
    if (applied)
        for (std::size_t i = 0; i < count; ++i) passing = unite(passing, all[i]->levels[c.level].passing);
    for (std::size_t i = 0; i < count; ++i) {
        Band& band = *all[i];
        band.activeMask = applied ? maskLevels[c.level]->mask.data() : nullptr;
        band.clips.push_back({band.clip(w, h).intersect(passing), ClipKind::Stencil});
    }
}

void Renderer::Impl::popStencil(Band& band) {
    band.clips.pop_back();
    Band::Level& own = band.levels[--band.depth];
    band.activeMask = own.previousMask;
    band.redirect = own.previousRedirect;
    band.redirectDrawn = own.previousRedirectDrawn;
}

// ---- The public calls

void Renderer::clear(const Color4B& color) {
    if (!targetUsable()) return;
    Command c;
    c.kind = Command::Kind::Clear;
    c.fill = premultiply(color);
    m_impl->submit(c);
}

void Renderer::drawScene(Node* root, Size designSize) {
    resetStats();
    Impl& impl = *m_impl;
    if (!impl.pushed.empty() || impl.stencilDepth != 0) {
        diagnostic("renderer: a clip or stencil was left pushed by the previous frame; dropped");
        impl.pushed.clear();
        impl.stencilDepth = 0;
        impl.immediate.reset(0, m_height, true);
    }
    const AffineTransform base = designToFrame(designSize, m_width, m_height);
    // Nodes queued during this draw wait for the next one.
    std::vector<RefPtr<Node>> once;
    once.swap(impl.once);
    impl.startRecording();
    Impl* const outer = Impl::recordingHere;
    Impl::recordingHere = m_impl.get();
    clear(Color4B{0, 0, 0, 255});
    if (root) root->visit(*this, base);
    for (const RefPtr<Node>& node : once) node->visit(*this, base);
    impl.endRecording();
    Impl::recordingHere = outer;
}

void Renderer::drawNode(Node* node, const AffineTransform& parentToFrame) {
    if (!node) return;
    Impl& impl = *m_impl;
    // Inside a recording, or over clips and stencils pushed by the calls before it, the node
    // draws as those calls do.
    if (impl.recording || !impl.pushed.empty()) {
        node->visit(*this, parentToFrame);
        return;
    }
    impl.startRecording();
    Impl* const outer = Impl::recordingHere;
    Impl::recordingHere = m_impl.get();
    node->visit(*this, parentToFrame);
    impl.endRecording();
    Impl::recordingHere = outer;
}

void Renderer::drawOnce(Node* node) {
    if (node) m_impl->once.emplace_back(node);
}

// ---- Clipping

void Renderer::pushClipRect(const Rect& frameRect) {
    Command c;
    c.kind = Command::Kind::PushClip;
    const double x0 = std::min(frameRect.minX(), frameRect.maxX()), x1 = std::max(frameRect.minX(), frameRect.maxX());
    const double y0 = std::min(frameRect.minY(), frameRect.maxY()), y1 = std::max(frameRect.minY(), frameRect.maxY());
    if (std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)) {
        centreRange(x0, x1, 0, m_width, c.box.x0, c.box.x1);
        centreRange(y0, y1, 0, m_height, c.box.y0, c.box.y1);
    }
    m_impl->pushed.push_back(ClipKind::Rect);
    m_impl->submit(c);
}

void Renderer::popClip() {
    if (m_impl->pushed.empty() || m_impl->pushed.back() != ClipKind::Rect) {
        diagnostic("renderer: popClip without a matching pushClipRect; ignored");
        return;
    }
    m_impl->pushed.pop_back();
    Command c;
    c.kind = Command::Kind::PopClip;
    m_impl->submit(c);
}

void Renderer::pushStencil(Node* stencil, const AffineTransform& parentToFrame, float alphaThreshold) {
    Impl& impl = *m_impl;
    const std::size_t depth = impl.stencilDepth++;
    if (impl.maskLevels.size() <= depth) impl.maskLevels.push_back(std::make_unique<MaskLevel>());
    MaskLevel& level = *impl.maskLevels[depth];
    const bool usable = targetUsable() && stencil;
    if (usable) {
        const std::size_t count = std::size_t(m_width) * std::size_t(m_height);
        level.mask.resize(count);
        if (level.raster.size() != count) {
            level.raster.assign(count, 0);
            level.drawn = {0, 0, 0, 0};
        }
    }
    Command c;
    c.level = depth;
    c.kind = Command::Kind::BeginStencil;
    c.hasStencil = usable;
    impl.submit(c);
    impl.pushed.push_back(ClipKind::Stencil);
    if (usable) stencil->visit(*this, parentToFrame);
    impl.pushed.pop_back();
    c.kind = Command::Kind::EndStencilDraw;
    impl.submit(c);
    c.kind = Command::Kind::StencilMask;
    c.threshold = alphaThreshold;
    impl.submit(c);
    impl.pushed.push_back(ClipKind::Stencil);
}

void Renderer::popStencil() {
    Impl& impl = *m_impl;
    if (impl.stencilDepth == 0 || impl.pushed.empty() || impl.pushed.back() != ClipKind::Stencil) {
        diagnostic("renderer: popStencil without a matching pushStencil; ignored");
        return;
    }
    impl.pushed.pop_back();
    --impl.stencilDepth;
    Command c;
    c.kind = Command::Kind::PopStencil;
    impl.submit(c);
}

// ---- Drawing

namespace {
// How many frame pixels the quad's box may cover, near enough: for choosing bands.
double roughPixels(const Rect& dest, const AffineTransform& t, int w, int h) {
    const float x0 = dest.origin.x, y0 = dest.origin.y, x1 = x0 + dest.size.width, y1 = y0 + dest.size.height;
    const float xs[4] = {t.a * x0 + t.c * y0 + t.tx, t.a * x1 + t.c * y0 + t.tx, t.a * x0 + t.c * y1 + t.tx,
                         t.a * x1 + t.c * y1 + t.tx};
    const float ys[4] = {t.b * x0 + t.d * y0 + t.ty, t.b * x1 + t.d * y0 + t.ty, t.b * x0 + t.d * y1 + t.ty,
                         t.b * x1 + t.d * y1 + t.ty};
    const double wide = std::clamp(double(*std::max_element(xs, xs + 4)), 0.0, double(w)) -
                        std::clamp(double(*std::min_element(xs, xs + 4)), 0.0, double(w));
    const double high = std::clamp(double(*std::max_element(ys, ys + 4)), 0.0, double(h)) -
                        std::clamp(double(*std::min_element(ys, ys + 4)), 0.0, double(h));
    return std::isfinite(wide * high) ? wide * high : 0.0;
}
}  // namespace

void Renderer::drawTexture(const Texture& texture, const Rect& sourcePixels, const Rect& dest,
                           const AffineTransform& nodeToFrame, const Color3B& color, std::uint8_t opacity,
                           const BlendFunc& blend, bool flipX, bool flipY) {
    if (!targetUsable()) return;
    // A draw that misses the whole frame misses any clip: it costs only this test.
    if (clearlyMisses(dest, nodeToFrame, frameBox(m_width, m_height))) {
        ++m_stats.culled;
        return;
    }
    Command c;
    c.kind = Command::Kind::Texture;
    c.texture = &texture;
    c.source = sourcePixels;
    c.dest = dest;
    c.transform = nodeToFrame;
    c.color = color;
    c.opacity = opacity;
    c.blend = blend;
    c.flipX = flipX;
    c.flipY = flipY;
    if (m_impl->recording) m_impl->recordedPixels += roughPixels(dest, nodeToFrame, m_width, m_height);
    m_impl->submit(c);
}

void Renderer::fillRect(const Rect& dest, const AffineTransform& nodeToFrame, const Color4B& color,
                        const BlendFunc& blend) {
    if (!targetUsable()) return;
    if (clearlyMisses(dest, nodeToFrame, frameBox(m_width, m_height))) {
        ++m_stats.culled;
        return;
    }
    Command c;
    c.kind = Command::Kind::Fill;
    c.dest = dest;
    c.transform = nodeToFrame;
    c.fill = premultiply(color);
    c.blend = blend;
    if (m_impl->recording) m_impl->recordedPixels += roughPixels(dest, nodeToFrame, m_width, m_height);
    m_impl->submit(c);
}

void Renderer::Impl::drawTexture(Band& band, const Command& cmd) {
    const int width = owner.m_width, height = owner.m_height;
    const Texture& texture = *cmd.texture;
    const Rect& sourcePixels = cmd.source;
    const Rect& dest = cmd.dest;
    const AffineTransform& nodeToFrame = cmd.transform;
    const Color3B& color = cmd.color;
    const std::uint8_t opacity = cmd.opacity;
    const BlendFunc& blend = cmd.blend;
    const bool flipX = cmd.flipX, flipY = cmd.flipY;
    Renderer::Stats& stats = band.stats;
    const bool counts = band.countsStats;

    const PixelBox clip = band.clip(width, height);
    if (clearlyMisses(dest, nodeToFrame, clip)) {
        if (counts) ++stats.culled;
        return;
    }
    const int tw = texture.pixelsWide(), th = texture.pixelsHigh();
    if (tw < 1 || th < 1 || texture.pixels().size() != std::size_t(tw) * std::size_t(th)) return;
    const double sx = sourcePixels.origin.x, sy = sourcePixels.origin.y;
    const double sw = sourcePixels.size.width, sh = sourcePixels.size.height;
    if (!(sw > 0.0) || !(sh > 0.0) || !std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(sw) ||
        !std::isfinite(sh))
        return;
    // The texels the samples may use: the source rectangle cut to the texture.
    const int xmin = int(std::clamp(std::floor(sx), 0.0, double(tw)));
    const int ymin = int(std::clamp(std::floor(sy), 0.0, double(th)));
    const int xmax = int(std::clamp(std::ceil(sx + sw), 0.0, double(tw))) - 1;
    const int ymax = int(std::clamp(std::ceil(sy + sh), 0.0, double(th))) - 1;
    if (xmin > xmax || ymin > ymax) return;

    bool culled = false;
    std::optional<QuadSetup> quad = setUpQuad(dest, nodeToFrame, clip, culled);
    if (!quad) {
        if (culled && counts) ++stats.culled;
        return;
    }
    if (counts) ++stats.rasterised;
    // A fully transparent source leaves the destination as it is under these factors.
    if (opacity == 0 && (blend.dst == BlendFactor::One || blend.dst == BlendFactor::OneMinusSrcAlpha)) return;
    // The band's rows of the draw; the columns stay those of the whole frame, as the samples'
    // steps along a row start from them.
    quad->box = band.rowsOf(quad->box);
    if (quad->box.empty()) return;

    // Unit square -> continuous texel coordinates (texture rows run downwards, dest's v up).
    const Affine unitToTexel{flipX ? -sw : sw, 0, 0, flipY ? sh : -sh, flipX ? sx + sw : sx, flipY ? sy : sy + sh};
    const Affine frameToTexel = unitToTexel * quad->frameToUnit;
    const std::uint32_t* texels = texture.pixels().data();
    std::uint32_t* target = this->target(band);
    band.noteDraw(quad->box);
    const Compositing compositing = owner.m_compositing;

    // ---- Pixman, where it composites the draw.
    const std::optional<pixman_op_t> op = pixmanOperator(blend);
    const bool axisAligned = frameToTexel.b == 0.0 && frameToTexel.c == 0.0 && frameToTexel.a > 0.0 && frameToTexel.d > 0.0;
    const bool sourceWhole = isWhole(sx) && isWhole(sy) && isWhole(sw) && isWhole(sh) && sx >= 0 && sy >= 0 &&
                             sx + sw <= tw && sy + sh <= th;
    const bool inRange =
        std::abs(frameToTexel.tx) + std::abs(frameToTexel.a) * width + std::abs(frameToTexel.c) * height <
            kPixmanCoordinateLimit &&
        std::abs(frameToTexel.ty) + std::abs(frameToTexel.b) * width + std::abs(frameToTexel.d) * height <
            kPixmanCoordinateLimit;
    const bool pixmanCan = op && sourceWhole && inRange && color == kWhite3B && !band.activeMask;
    const bool translation = axisAligned && frameToTexel.a == 1.0 && frameToTexel.d == 1.0 &&
                             isWhole(frameToTexel.tx) && isWhole(frameToTexel.ty);
    // Measured (bench/renderer_bench.cpp): pixman wins only where it copies whole texels, on
    // unscaled draws at whole pixels; the scanline path wins on every filtered draw.
    const bool usePixman = pixmanCan && (compositing == Compositing::Pixman ||
                                         (compositing == Compositing::Automatic && translation));
    if (usePixman) {
        const int isx = int(std::lround(sx)), isy = int(std::lround(sy));
        const int isw = int(std::lround(sw)), ish = int(std::lround(sh));
        PixmanImage src(wrapPixels(const_cast<std::uint32_t*>(texels) + std::size_t(isy) * tw + isx, isw, ish, tw));
        PixmanImage dst(wrapPixels(target, width, height, width));
        PixmanImage mask;
        if (opacity != 255) {
            const pixman_color_t alpha{0, 0, 0, std::uint16_t(opacity * 257)};
            mask.image = pixman_image_create_solid_fill(&alpha);
        }
        if (!src.image || !dst.image || (opacity != 255 && !mask.image)) return;
        PixelBox box = quad->box;
        if (axisAligned) {
            // Exactly the covered pixels, with clamped edges as on the scanline path.
            double lo, hi;
            unitRange(quad->frameToUnit.a, quad->frameToUnit.tx, lo, hi);
            centreRange(lo, hi, box.x0, box.x1, box.x0, box.x1);
            unitRange(quad->frameToUnit.d, quad->frameToUnit.ty, lo, hi);
            centreRange(lo, hi, box.y0, box.y1, box.y0, box.y1);
            if (box.empty()) return;
            pixman_image_set_repeat(src.image, PIXMAN_REPEAT_PAD);
        }
        int srcX = box.x0, srcY = box.y0;
        if (translation) {
            srcX = box.x0 + int(std::lround(frameToTexel.tx)) - isx;
            srcY = box.y0 + int(std::lround(frameToTexel.ty)) - isy;
        } else {
            pixman_transform_t t;
            t.matrix[0][0] = pixman_double_to_fixed(frameToTexel.a);
            t.matrix[0][1] = pixman_double_to_fixed(frameToTexel.c);
            t.matrix[0][2] = pixman_double_to_fixed(frameToTexel.tx - isx);
            t.matrix[1][0] = pixman_double_to_fixed(frameToTexel.b);
            t.matrix[1][1] = pixman_double_to_fixed(frameToTexel.d);
            t.matrix[1][2] = pixman_double_to_fixed(frameToTexel.ty - isy);
            t.matrix[2][0] = 0;
            t.matrix[2][1] = 0;
            t.matrix[2][2] = pixman_fixed_1;
            pixman_image_set_transform(src.image, &t);
            pixman_image_set_filter(src.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        }
        pixman_image_composite32(*op, src.image, mask.image, dst.image, srcX, srcY, 0, 0, box.x0, box.y0,
                                 box.x1 - box.x0, box.y1 - box.y0);
        return;
    }

    // ---- The scanline path.
    std::vector<std::uint32_t>& span = band.span;
    if (span.size() < std::size_t(width)) span.resize(std::size_t(width));
    std::vector<std::uint32_t>& columns = band.columns;
    if (columns.size() < std::size_t(tw)) columns.resize(std::size_t(tw));
    const bool nearest = frameToTexel.b == 0.0 && frameToTexel.c == 0.0 && std::abs(frameToTexel.a) == 1.0 &&
                         std::abs(frameToTexel.d) == 1.0 && isWhole(frameToTexel.tx) && isWhole(frameToTexel.ty);
    // Unrotated and scaled or flipped (an unflipped fraction of a pixel has a faster way of its
    // own): the columns are worked out once for all rows.
    const bool useTable = frameToTexel.b == 0.0 && frameToTexel.c == 0.0 && !nearest && xmax > xmin &&
                          toFixed(frameToTexel.a) != (std::int64_t(1) << 16);
    if (useTable) {
        const double px = frameToTexel.a * (quad->box.x0 + 0.5) + frameToTexel.tx - 0.5;
        band.table.build(quad->box.x0, quad->box.x1, toFixed(px), toFixed(frameToTexel.a), xmin, xmax);
    }
    const Sampler sampler{texels, tw, xmin, xmax, ymin, ymax, frameToTexel, nearest, columns.data(),
                          useTable ? &band.table : nullptr};
    const bool modulated = color != kWhite3B || opacity != 255;
    forEachSpan(*quad, band.activeMask, width, [&](int y, int x0, int x1) {
        const int n = x1 - x0;
        const std::uint32_t* source = sampler.sample(y, x0, x1, span.data());
        if (modulated) {
            if (source != span.data()) std::memcpy(span.data(), source, std::size_t(n) * sizeof(std::uint32_t));
            modulateSpan(span.data(), n, color, opacity);
            source = span.data();
        }
        blendSpan(target + std::size_t(y) * std::size_t(width) + x0, source, n, blend);
    });
}


void Renderer::Impl::fillRect(Band& band, const Command& cmd) {
    const int width = owner.m_width, height = owner.m_height;
    const PixelBox clip = band.clip(width, height);
    if (clearlyMisses(cmd.dest, cmd.transform, clip)) {
        if (band.countsStats) ++band.stats.culled;
        return;
    }
    bool culled = false;
    std::optional<QuadSetup> quad = setUpQuad(cmd.dest, cmd.transform, clip, culled);
    if (!quad) {
        if (culled && band.countsStats) ++band.stats.culled;
        return;
    }
    if (band.countsStats) ++band.stats.rasterised;
    quad->box = band.rowsOf(quad->box);
    if (quad->box.empty()) return;
    const std::uint32_t source = cmd.fill;
    const BlendFunc& blend = cmd.blend;
    std::uint32_t* target = this->target(band);
    band.noteDraw(quad->box);
    const Affine& m = quad->frameToUnit;
    const std::optional<pixman_op_t> op = pixmanOperator(blend);
    if (op && m.b == 0.0 && m.c == 0.0 && !band.activeMask && owner.m_compositing != Compositing::Own) {
        PixelBox box = quad->box;
        double lo, hi;
        unitRange(m.a, m.tx, lo, hi);
        centreRange(lo, hi, box.x0, box.x1, box.x0, box.x1);
        unitRange(m.d, m.ty, lo, hi);
        centreRange(lo, hi, box.y0, box.y1, box.y0, box.y1);
        if (box.empty()) return;
        PixmanImage dst(wrapPixels(target, width, height, width));
        if (!dst.image) return;
        const pixman_color_t c{std::uint16_t(((source >> 16) & 0xFF) * 257), std::uint16_t(((source >> 8) & 0xFF) * 257),
                               std::uint16_t((source & 0xFF) * 257), std::uint16_t((source >> 24) * 257)};
        const pixman_box32_t b{box.x0, box.y0, box.x1, box.y1};
        pixman_image_fill_boxes(*op, dst.image, &c, 1, &b);
        return;
    }
    std::vector<std::uint32_t>& span = band.span;
    if (span.size() < std::size_t(width)) span.resize(std::size_t(width));
    std::fill(span.begin(), span.begin() + width, source);
    forEachSpan(*quad, band.activeMask, width, [&](int y, int x0, int x1) {
        blendSpan(target + std::size_t(y) * std::size_t(width) + x0, span.data(), x1 - x0, blend);
    });
}

}  // namespace engine
