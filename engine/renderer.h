#pragma once
// The software renderer: draws nodes into a frame of premultiplied 0xAARRGGBB pixels (top row
// first), the format of textures (engine/texture.h).
//
// Spaces: node space is in points with the origin at the bottom left and y up; frame space is
// in pixels with the origin at the top left and y down. A nodeToFrame transform maps the first
// to the second; drawScene() starts the chain with the exact-fit design-to-frame transform.
//
// Coverage and sampling: a frame pixel belongs to a drawn quad when its centre lies inside the
// quad. Textures are sampled bilinearly with the samples clamped to the source rectangle, so
// neighbouring images of an atlas never bleed in.
//
// Blending: a source pixel is the premultiplied texel with its RGB multiplied by colour / 255
// and all four channels by opacity / 255. The blend function then applies literally, as the
// graphics pipelines the game was written for do: result = source × srcFactor +
// destination × dstFactor per channel, alpha included, saturated at 255. So the premultiplied
// normal blend (One, OneMinusSrcAlpha) is "over", (Zero, OneMinusSrcAlpha) erases by the
// source's alpha, and the additive (SrcAlpha, One) adds the source scaled by its alpha.
//
// Culling: a draw whose quad misses the frame (or the current clip) returns before any
// per-pixel work, so nodes parked far off screen cost only their transform.
//
// Bands: drawScene() and drawNode() first record the draws of the visit, then draw them into
// horizontal bands of the frame, one band at a time per thread of a small pool that lives as
// long as the renderer (started on the first frame big enough to need it). Every draw is
// clipped to the band as it would be to a clip rectangle, and the sampling of a row does not
// depend on where its band starts, so any number of threads gives the same pixels as one. The
// other calls draw at once on the calling thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"

namespace engine {

class Node;
class Texture;

class Renderer {
public:
    // A frame of its own; a size below 1 or beyond the image limits gives one diagnostic and an
    // empty frame that draws nothing.
    Renderer(int widthPixels, int heightPixels);
    // Draws into the texture's pixels (a render texture's target); retains the texture.
    explicit Renderer(Texture& target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Premultiplied 0xAARRGGBB, width × height, top row first.
    const std::vector<std::uint32_t>& pixels() const;
    // One pixel; 0 outside the frame.
    std::uint32_t pixel(int x, int y) const;

    // Sets every pixel of the frame (the clip does not apply), as straight colour and alpha.
    void clear(const Color4B& color);

    // The exact-fit transform from design space (origin bottom left, y up) onto a frame of
    // width × height pixels (origin top left, y down), stretching each axis on its own.
    static AffineTransform designToFrame(Size designSize, int widthPixels, int heightPixels);

    // Clears to opaque black and visits root (when given) under the design-to-frame transform,
    // then draws the nodes queued with drawOnce() and lets them go.
    void drawScene(Node* root, Size designSize);
    // Visits the node under parentToFrame, drawing what it draws in bands as drawScene() does
    // (a render texture's drawNode).
    void drawNode(Node* node, const AffineTransform& parentToFrame);
    // Queues a node (retained until drawn) to be drawn over the next drawScene(), with its own
    // transform taken relative to design space; its parent chain is not used.
    void drawOnce(Node* node);

    // Draws the texture's source rectangle (texture pixels, origin at the image's top left) onto
    // the node-space rectangle dest (points, origin bottom left, y up) mapped by nodeToFrame.
    // Flips mirror the image within dest. A source rectangle reaching outside the texture is
    // cut to it; an empty one, an empty dest, a singular or non-finite transform draw nothing.
    void drawTexture(const Texture& texture, const Rect& sourcePixels, const Rect& dest,
                     const AffineTransform& nodeToFrame, const Color3B& color, std::uint8_t opacity,
                     const BlendFunc& blend, bool flipX = false, bool flipY = false);
    // Fills the node-space rectangle with a straight colour and alpha; the colour is
    // premultiplied and then blended like any source, so kBlendPremultiplied draws it "over".
    void fillRect(const Rect& dest, const AffineTransform& nodeToFrame, const Color4B& color,
                  const BlendFunc& blend);

    // Axis-aligned clip in frame pixels (a pixel is inside when its centre is); nested clips
    // intersect. Every push needs its pop; a pop without a push gives a diagnostic.
    void pushClipRect(const Rect& frameRect);
    void popClip();

    // Stencil clipping: draws the stencil node (its subtree included) under parentToFrame into
    // a mask, and from then until popStencil() draws only where the stencil's alpha is above
    // alphaThreshold × 255 (an alpha threshold of 1 or more, the "no alpha test" setting,
    // counts every pixel where the stencil has any alpha). Nested stencils intersect.
    void pushStencil(Node* stencil, const AffineTransform& parentToFrame, float alphaThreshold);
    void popStencil();

    // Which compositing code runs. Automatic hands pixman the draws it composites fastest,
    // the plain copies of whole texels (untinted, unscaled, unrotated and unflipped, on whole
    // pixels, in the blend functions it has), and every filtered one (scaled, rotated, flipped,
    // tinted, moved by a fraction of a pixel, the other blend functions, under a stencil) to
    // the renderer's own scanline code; the figures are in bench/renderer_bench.cpp. The two
    // forced settings exist to compare the paths in tests and benchmarks: Pixman also gives it
    // every other draw it can express, Own gives it none.
    enum class Compositing { Automatic, Pixman, Own };
    void setCompositing(Compositing compositing) { m_compositing = compositing; }
    Compositing compositing() const { return m_compositing; }

    // The threads that draw the bands of a frame, the calling thread included: 1 draws on the
    // calling thread alone. The default is the number of cores, at most kMaxThreads; a count
    // below 1 or above kMaxThreads gives one diagnostic and the nearest count allowed.
    static constexpr int kMaxThreads = 8;
    static int defaultThreads();
    void setThreads(int threads);
    int threads() const { return m_threads; }

    // Counters since the last drawScene() (or resetStats()): draws that reached per-pixel work
    // and draws dropped because their quad missed the frame or the clip.
    struct Stats {
        std::size_t rasterised = 0;
        std::size_t culled = 0;
    };
    const Stats& stats() const { return m_stats; }
    void resetStats() { m_stats = Stats{}; }

private:
    struct Impl;  // clip and stencil stacks, the recorded draws, the bands and their threads

    std::uint32_t* targetPixels();
    bool targetUsable() const;

    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_own;
    Texture* m_texture = nullptr;  // the render texture target, retained
    Compositing m_compositing = Compositing::Automatic;
    int m_threads = defaultThreads();
    Stats m_stats;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
