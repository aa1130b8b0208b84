#pragma once
// The side panel of the make-up, spa and salon jobs: a rod, and beside it a ScrollLayer of
// full-window pages, each carrying a few slot frames "HSM_Panel.png" one above the other with
// the job's tools standing on them. When the job opens, rod and pages swing in from the far
// left with an elastic ease-out over 2.0 s, about when the job's own input opens; the pager
// follows drags from its creation on, in the panel column (x 0..366 of the job layer) only.
//
// A job builds its panel once, in its createPanel(), with a local BeautyToolPanel:
//     BeautyToolPanel panel(this);                  // the rod
//     panel.addPage();                              // page 1, then its slots:
//     Sprite* frame = panel.addSlot(300);           //   a frame at (179, 300) on that page
//     Sprite* tool = BeautyToolPanel::addTool(frame, "MV_PanelTool_1.png");  // at (224, 45)
//     ...                                           // more pages, slots, tools
//     panel.createPager();                          // the pager and the swing-in
// and keeps what it needs (its tool sprites; the pager if it wants it). The jobs set their
// tools' tags, tints, visibility and opacity as they create them.
//
// What each job uses:
// - MakeUpView: 4 pages (frames at y 300 and 50 on pages 1 to 3, 150 on page 4), one button
//   per frame at (224, 45); hits() for its taps. It is no ScrollLayerOwner, so it gets no page
//   reports.
// - SpaView: 6 pages; several sprites per frame (a page head, then its hidden twin or the two
//   items on a plate) at the in-frame points of its table; hits() for its picks. As a
//   ScrollLayerOwner it gets setPanel after every settle and stops the paging with isToolInUse.
// - hairSalon: 7 pages; rows of three or four bottles per frame; as the spa for the paging.
//
// Page i sits at y = (i − 1) × window height inside the pager; a tool on a page out of view is
// moved out of the window with its page, so hits() does not find it there.

#include <string>

#include "engine/geometry.h"

namespace engine {
class Layer;
class Node;
class RefArray;
class Sprite;
}  // namespace engine

class ScrollLayer;

class BeautyToolPanel {
public:
    static constexpr float kSwingDistance = 1500.0f;
    static constexpr float kSwingSeconds = 2.0f;
    static constexpr float kElasticPeriod = 2.0f;
    // The rod's rest x (it starts kSwingDistance further left).
    static constexpr float kRodX = 15.0f;
    // Every slot frame's x on its page.
    static constexpr float kSlotX = 179.0f;
    // Where a single tool's bottom centre stands in its frame.
    static constexpr engine::Point kToolPoint{224, 45};
    // The panel column, in the job layer's space: x 0..366, the full window height.
    static constexpr float kColumnWidth = 366.0f;

    // Creates the rod on the job layer at (−1485, 384) (portrait y 512), z-order 0; it is
    // created before the pager, so the pages draw over it.
    explicit BeautyToolPanel(engine::Node* jobLayer);
    ~BeautyToolPanel();
    BeautyToolPanel(const BeautyToolPanel&) = delete;
    BeautyToolPanel& operator=(const BeautyToolPanel&) = delete;

    // A new page (a plain full-size layer), after the ones before it.
    engine::Layer* addPage();
    // A slot frame at (179, y) on the newest page, z-order 0 (addPage first).
    engine::Sprite* addSlot(float y);
    // A tool on the frame at scale 1, z-order 0, its bottom centre on the in-frame point.
    static engine::Sprite* addTool(engine::Sprite* frame, const std::string& image,
                                   const engine::Point& inFrame = kToolPoint);

    // The pager from the pages (page 1 first), added to the job layer at z-order 0 with the
    // panel column as its touch rectangle; then rod and pager swing in together. Call once,
    // after the last tool; returns the pager (null when it cannot be built, and then nothing
    // swings in).
    ScrollLayer* createPager();

    engine::Sprite* rod() const { return m_rod; }
    ScrollLayer* pager() const { return m_pager; }
    int pageCount() const { return m_pageCount; }

    // The panel's hit test: the touch point (in the job layer's space) converted to world
    // space and into the tool's parent frame; true when the tool's box holds it.
    static bool hits(const engine::Sprite* tool, const engine::Node* jobLayer, const engine::Point& touch);

private:
    engine::Node* m_jobLayer;
    engine::Sprite* m_rod = nullptr;
    engine::RefArray* m_pages = nullptr;  // retained until the pager takes the pages
    engine::Layer* m_lastPage = nullptr;
    int m_pageCount = 0;
    ScrollLayer* m_pager = nullptr;
};
