#pragma once
// Job 11, the facial spa: the girl sits on the right with a hair towel on, her face covered
// with dust, dots, dark circles, stray eyebrow hairs and pimples. A six-page side panel holds
// up to seventeen tools, unlocked by the job level; the player drags them over the face. Each
// tool whose work is complete sets its done flag, and when the flags set reach the number of
// unlocked tools a star burst plays and a pulsing Done button comes up; its tap opens the
// congratulation popup.
//
// The face tools work on 19 face spots, each dry (1), treated (2: rubbed with a mask, steamed
// or glowed) or washed (3: showered); a tool's work is complete when every spot has the state
// it gives. Pages 1, 2 and 5 are mask pages worked in order: mask, shower, towel.
//
// State lives in the sprites: a tool's opacity is 255 ready, 150 waiting its turn or done on
// its page (105 for the page-2 towel), 0 in the finger or laid on the face; its red channel is
// 255 when unlocked and 100 when locked. A water drop's tag counts shower hits from 1 (4 when
// it shows). The background's delays are the busy lock: no tool and no page head is picked
// while it runs an action (0.5 s after a completion, placement or release, 1.0 s after a page
// change or a page-head hint, 2.5 s after a pair is laid). The home button's opacity 254
// latches the job (a Done tap, home or the back key).
//
// The per-frame update runs only while a shower is held: three droplets a frame from its head.

#include <array>

#include "engine/geometry.h"
#include "jobs/JobScene.h"
#include "jobs/RetainedSprites.h"
#include "jobs/beauty/GirlCharacter.h"
#include "jobs/beauty/SpaViewData.h"
#include "shell/ScrollLayerOwner.h"

namespace engine {
class ParticleSystem;
class SpriteBatchNode;
}  // namespace engine

class ScrollLayer;

class SpaView : public JobScene, public ScrollLayerOwner {
public:
    static engine::Scene* createScene();
    // The job layer, built and autoreleased; null when it cannot be built.
    static SpaView* create();
    SpaView() : JobScene(11) {}

    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // The shower's droplets (the frame time is not used).
    void update(float dt) override;

    // The girl and her spa overlays.
    void createCharacter();
    // The six pages of tools, the use sprite and the steam emitter.
    void createPanel();
    // Page 1..6 came into view: the face is reset for it and its first tool lit. The page on
    // show does nothing.
    void setPanel(int page) override;
    // The finish test, run by the completions: unlocked tools (red channel 255) against the
    // done flags set.
    void checkViewDone();
    // A shower droplet landed at the point (job layer space): a faint brush mark drawn into
    // this frame only, and a hit on every water drop nearer than 20.
    void WaterDraw(const engine::Point& point);

    // ---- What the player sees, for tests and tools.
    int level() const { return m_level; }
    const GirlCharacter& girl() const { return m_girl; }
    engine::Sprite* doneButton() const { return m_done; }
    engine::Sprite* faceDust() const { return m_faceDust; }
    engine::Sprite* dots() const { return m_dots; }
    engine::Sprite* darkCircle(int k) const { return m_darkCircles.at(std::size_t(k)); }
    engine::Sprite* eyebrowHair(int k) const { return m_hairs.at(std::size_t(k)); }
    engine::Sprite* pimple(int k) const { return m_pimples.at(std::size_t(k)); }
    // The mask overlay of the mask tool 0, 3 or 13.
    engine::Sprite* maskOf(int tool) const;
    engine::Sprite* eyePatchOnFace(int k) const { return m_patchesOnFace.at(std::size_t(k)); }
    engine::Sprite* cucumberOnFace(int k) const { return m_slicesOnFace.at(std::size_t(k)); }
    engine::Sprite* glow() const { return m_glow; }
    int spotState(int spot) const { return m_spotStates[std::size_t(spot)]; }
    engine::Sprite* waterDrop(int spot) const { return m_waterDrops.at(std::size_t(spot)); }
    engine::SpriteBatchNode* dropletBatch() const { return m_dropletBatch; }
    engine::ParticleSystem* steam() const { return m_steam; }
    int currentPage() const { return m_currentPage; }
    engine::Sprite* tool(int i) const { return m_tools.at(std::size_t(i)); }
    engine::Sprite* pageHead(int k) const { return m_heads.at(std::size_t(k)); }
    engine::Sprite* useSprite() const { return m_useSprite; }
    const engine::Point& pickPoint() const { return m_pickPoint; }
    int selectedTool() const { return m_selected; }
    bool doneFlag(int i) const { return m_doneFlags[std::size_t(i)]; }
    bool finished() const { return m_finishLatch; }
    ScrollLayer* pager() const { return m_pager; }
    // How often the finish test ran, and the unlocked tools it counted the last time.
    int finishTests() const { return m_finishTests; }
    int lastCountedTools() const { return m_lastCountedTools; }

protected:
    void buildJob() override;
    void firstStep() override;
    // The Done button, then (while the background runs no action) the tool pick, else the
    // page-head hint.
    void jobTouchBegan(const engine::Point& point) override;

private:
    void createWaterDrops();
    void pressDone();
    void pageHeadHint(const engine::Point& point);
    void setAllSpots(int state);
    void hideWaterDrop(int spot);

    // Tools at work.
    bool pickTool(const engine::Point& point);
    void workFaceSpots(const engine::Point& p);
    void workTip();
    void layOnFace(const engine::Point& p);
    void completePair(int first);
    void completeTool();
    void flyBack(int toolIndex, bool completed);
    void backStep(int toolIndex);
    void releaseTool();
    void openEyesUnlessCucumbers();
    bool cucumberOnFaceShown() const;
    void spawnDroplet();

    int m_level = 1;
    GirlCharacter m_girl;
    engine::Sprite* m_done = nullptr;
    engine::Sprite* m_faceDust = nullptr;
    engine::Sprite* m_dots = nullptr;
    RetainedSprites m_darkCircles;
    RetainedSprites m_hairs;
    RetainedSprites m_pimples;
    engine::Sprite* m_charcoalMask = nullptr;
    engine::Sprite* m_pinkMask = nullptr;
    RetainedSprites m_patchesOnFace;
    engine::Sprite* m_faceWashMask = nullptr;
    engine::Sprite* m_glow = nullptr;
    RetainedSprites m_slicesOnFace;
    std::array<int, spa::kSpotCount> m_spotStates{};
    RetainedSprites m_waterDrops;
    engine::SpriteBatchNode* m_dropletBatch = nullptr;
    engine::ParticleSystem* m_steam = nullptr;
    int m_currentPage = 0;
    RetainedSprites m_tools;
    RetainedSprites m_heads;
    engine::Point m_pickPoint;
    engine::Sprite* m_useSprite = nullptr;
    int m_selected = -1;
    std::array<bool, spa::kToolCount> m_doneFlags{};
    bool m_finishLatch = false;
    ScrollLayer* m_pager = nullptr;
    int m_finishTests = 0;
    int m_lastCountedTools = 0;
};
