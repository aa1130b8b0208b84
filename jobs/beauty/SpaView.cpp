// The spa's scene, face and panel: set-up, the girl's overlays, the tool panel with its page
// changes and page-head hints, the finish test and the Done button. The tools' work, the water
// drops and the shower are in SpaViewTools.cpp.

#include "jobs/beauty/SpaView.h"

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/particle_system.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "jobs/beauty/BeautyToolPanel.h"
#include "shell/ScrollLayer.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"

using namespace engine;
using namespace spa;

namespace {

// Tool and head opacities use these two values, while the locked state is kept apart in the
// colour, so a tool can be locked or unlocked at either opacity.
constexpr std::uint8_t kReady = 255;
constexpr std::uint8_t kWaiting = 150;
// The lock tests in this file compare only the red channel with 255, so a locked tint must keep
// its red below that.
constexpr Color3B kLocked{100, 100, 100};
constexpr Color3B kHintGreen{0, 255, 0};
constexpr float kPageBusySeconds = 1.0f;
// The hint's jump and its green flash take as long as the busy delay it starts, so no tool is
// picked (and no finish test runs) while a tool's red channel is off 255.
constexpr float kHintSeconds = 1.0f;
static_assert(kHintSeconds == kPageBusySeconds);
constexpr float kPulseSeconds = 0.3f;

std::string vegetableImage(int q) { return "Spa_Vegetable_" + std::to_string(q) + ".png"; }

}  // namespace

// When the layer cannot be built, the scene is still returned, just empty.
Scene* SpaView::createScene() {
    Scene* scene = Scene::create();
    if (SpaView* layer = create()) scene->addChild(layer);
    return scene;
}

SpaView* SpaView::create() { return createLayer<SpaView>(); }

// Tools without a mask overlay give null, so a caller passing an arbitrary tool index must check
// the result.
Sprite* SpaView::maskOf(int tool) const {
    switch (tool) {
        case 0: return m_charcoalMask;
        case 3: return m_pinkMask;
        case 13: return m_faceWashMask;
        default: return nullptr;
    }
}

void SpaView::buildJob() {
    const int look = GirlCharacter::drawLook();
    m_background = createSprite(this, "HSM_bg.jpg", layout::screenCentre(), 0, 1, 1);
    // The girl is built before createCharacter, which reads her look to choose the hair positions
    // and the glow image.
    m_girl.build(this, GirlCharacter::Host::Spa, look);
    m_girl.startEyeBlink();
    createCharacter();
    createWaterDrops();
    m_dropletBatch = SpriteBatchNode::create("waterDrop.png");
    addChild(m_dropletBatch);
    createPanel();
}

void SpaView::createCharacter() {
    auto overlay = [this](const char* image, const Point& at, int z = 0) { return createSprite(this, image, at, unsigned(z), 1, 1); };
    m_faceDust = overlay("HSM_Girl_Face_Dust.png", kFaceCentre);
    m_dots = overlay("HSM_Girl_Dot_Face.png", kDotsPosition);
    for (int k = 0; k < 2; ++k) {
        Sprite* circle = overlay("HSM_Girl_Eye_Dark_Part.png", kDarkCircles[std::size_t(k)]);
        // Both circles use one image; the first is mirrored.
        circle->setFlippedX(k == 0);
        m_darkCircles.push_back(circle);
    }
    const auto& hairs = hairsOf(m_girl.look());
    for (int i = 0; i < kHairCount; ++i) {
        Sprite* hair = overlay("HSM_Girl_EyeBrow_Hair.png", hairs[std::size_t(i)]);
        hair->setRotation(kHairTurnDegrees * float(i));
        m_hairs.push_back(hair);
    }
    // Layout A with chance 1/2, else B or C with 1/4 each.
    int layout = 2;
    if (engine::arc4random() & 1)
        layout = 0;
    else if (engine::arc4random() & 1)
        layout = 1;
    for (const Point& at : kPimpleLayouts[std::size_t(layout)]) m_pimples.push_back(overlay("HSM_Girl_Pimple.png", at));

    // These covers are hidden by opacity, not by visibility, and setPanel puts them back to the
    // same 0. Code that lays one on the face has to raise its opacity.
    auto hidden = [&](const std::string& image, const Point& at, int z = 0) {
        Sprite* sprite = overlay(image.c_str(), at, z);
        sprite->setOpacity(0);
        return sprite;
    };
    m_charcoalMask = hidden("HSM_Girl_Charcoal_Mask.png", kFaceCentre);
    m_pinkMask = hidden("HSM_Girl_PinkFaceMask.png", kFaceCentre);
    for (int k = 0; k < 2; ++k) {
        Sprite* patch = hidden("Spa_Eye_Dark_Part_Remover.png", kEyePatchTargets[std::size_t(k)]);
        patch->setFlippedX(k == 0);
        m_patchesOnFace.push_back(patch);
    }
    m_faceWashMask = hidden("HSM_Girl_Facewash_Mask.png", kFaceCentre);
    // The glow is drawn per look: look 2 would load HSM_Girl_Face_2_Glow.png.
    m_glow = hidden("HSM_Girl_Face_" + std::to_string(m_girl.look()) + "_Glow.png", kFaceCentre);
    for (const Point& at : kCucumberTargets) m_slicesOnFace.push_back(hidden(vegetableImage(1), at, kCucumberZOrder));
}

void SpaView::firstStep() {
    m_done = createSprite(this, "setting_Done.png", Point(155 - iphoneShift, layout::byOrientation(713.f, 969.f)),
                          kHomeZOrder, 1, 1);
    // Scale 0 also means "not won yet": jobTouchBegan ignores the button until its scale is above
    // 0.
    m_done->setScale(0.0f);
    // Page 0 matches no real page, so setPanel(1) below gets past its same-page test and sets up
    // the first page.
    m_currentPage = 0;
    m_selected = -1;
    isToolInUse = false;
    setPanel(1);
}

// ---- The panel.

void SpaView::createPanel() {
    m_level = readLevel();
    BeautyToolPanel panel(this);
    int tool = 0;
    for (int page = 1; page <= kPageCount; ++page) {
        panel.addPage();
        // Each pass makes one frame and the inner loop moves the tool index past the tools in it.
        // This needs kTools sorted by page, with tools of one slot adjacent; a tool listed after a
        // later page's tools would stop the index there, and it and the tools behind it would not
        // be created.
        while (tool < kToolCount && kTools[std::size_t(tool)].page == page) {
            Sprite* frame = panel.addSlot(kTools[std::size_t(tool)].slotY);
            // The head first, then its hidden twin or the items on its plate.
            for (int h = 0; h < kHeadCount; ++h) {
                const Head& head = kHeads[std::size_t(h)];
                // The index still stands at the slot's first tool here, so a head must name that
                // tool to be created.
                if (head.tool != tool) continue;
                Sprite* sprite = BeautyToolPanel::addTool(frame, head.image, kHeadInFrame);
                if (kTools[std::size_t(tool)].unlockLevel > m_level) sprite->setColor(kLocked);
                sprite->setTag(head.tool);
                // Heads are stored in the order their slots are built, and setPanel indexes this
                // list with a mask page's head number, so the two orders must agree.
                m_heads.push_back(sprite);
            }
            // Copied before the loop because the index changes inside it; slots are matched by
            // exact float equality, so tools sharing a frame need the identical slotY.
            const float slotY = kTools[std::size_t(tool)].slotY;
            for (; tool < kToolCount && kTools[std::size_t(tool)].page == page && kTools[std::size_t(tool)].slotY == slotY;
                 ++tool) {
                const Tool& t = kTools[std::size_t(tool)];
                Sprite* sprite = BeautyToolPanel::addTool(frame, t.image, t.inFrame);
                if (t.unlockLevel > m_level) sprite->setColor(kLocked);
                m_tools.push_back(sprite);
            }
        }
    }
    m_pager = panel.createPager();
    // The mask tools are invisible but stay in m_tools, so their colour still counts in the finish
    // test and their opacity still holds their state.
    for (const MaskPage& p : kMaskPages) m_tools.at(std::size_t(p.mask))->setVisible(false);
    // The slices show picture 1 until page 4 draws one; their tags name it, so a slice picked
    // before that (while page 4 peeks in during a settle) still has a picture in the finger.
    m_tools.at(kFirstCucumber)->setTag(1);
    m_tools.at(kFirstCucumber + 1)->setTag(1);

    m_useSprite = Sprite::create();
    addChild(m_useSprite, kUseSpriteZOrder);
    m_useSprite->setPosition(kParkPoint);
    m_steam = ParticleSystem::create("DryerParticle.plist");
    m_steam->setRotation(-90);
    addChild(m_steam, kUseSpriteZOrder);
    // Stopped at once so that no steam is emitted until a tool asks for it.
    m_steam->stopSystem();
}

void SpaView::setAllSpots(int state) { m_spotStates.fill(state); }

void SpaView::hideWaterDrop(int spot) {
    Sprite* drop = m_waterDrops.at(std::size_t(spot));
    drop->setVisible(false);
    // The hit count goes back to its start, so a drop shown again needs its full number of hits.
    drop->setTag(1);
}

void SpaView::setPanel(int page) {
    // Without this test a repeated report of the page on show would wipe the masks and spot states
    // in the middle of the work.
    if (page == m_currentPage) return;
    isToolInUse = false;
    m_currentPage = page;
    // The delay changes nothing on screen; it only counts as a running action. Delays may overlap,
    // and the lock lifts when the last one ends.
    m_background->runAction(DelayTime::create(kPageBusySeconds));
    setAllSpots(kDry);
    for (int i = 0; i < kSpotCount; ++i) hideWaterDrop(i);
    if (m_girl.eyesClosed()) m_girl.startEyeBlinkFromStop();
    // Only what was laid on the face is cleared. Dust, dots, circles, hairs, pimples and the done
    // flags are left alone, so finished work survives a page change.
    for (Sprite* cover : {m_charcoalMask, m_pinkMask, m_faceWashMask, m_glow}) cover->setOpacity(0);
    for (auto* list : {&m_patchesOnFace, &m_slicesOnFace})
        for (Sprite* sprite : *list) sprite->setOpacity(0);

    // On a mask page only the mask starts ready, with its head at the same opacity; shower and
    // towel wait their turn. A page matching none of these branches keeps its tools' opacities.
    if (const MaskPage* p = maskPageOf(page)) {
        m_tools.at(std::size_t(p->mask))->setOpacity(kReady);
        m_tools.at(std::size_t(p->shower))->setOpacity(kWaiting);
        m_tools.at(std::size_t(p->towel))->setOpacity(kWaiting);
        m_heads.at(std::size_t(p->head))->setOpacity(kReady);
    } else if (page == 3) {
        m_tools.at(kFirstEyePatch)->setOpacity(kReady);
        m_tools.at(kFirstEyePatch + 1)->setOpacity(kReady);
    } else if (page == 4) {
        // The remainder is taken while the number is unsigned, so q is 1 to 3: a draw of 7 leaves
        // 1 and gives picture 2.
        const int q = int(engine::arc4random() % 3u) + 1;
        for (int i : {kFirstCucumber, kFirstCucumber + 1}) {
            m_tools.at(std::size_t(i))->setOpacity(kReady);
            m_tools.at(std::size_t(i))->setTexture(vegetableImage(q));
            m_tools.at(std::size_t(i))->setTag(q);
        }
        // The slices on the face get the same picture as those in the panel, so a slice does not
        // change when it is laid down.
        for (Sprite* slice : m_slicesOnFace) slice->setTexture(vegetableImage(q));
    }
}

void SpaView::pageHeadHint(const Point& point) {
    Sprite* hit = nullptr;
    for (Sprite* head : m_heads)
        if (BeautyToolPanel::hits(head, this, point) && head->getColor().r == 255) {
            hit = head;
            break;
        }
    // A miss returns before the busy delay starts, so tapping empty space does not block the next
    // pick.
    if (!hit) return;
    m_background->runAction(DelayTime::create(kPageBusySeconds));
    playSound("Sparkle_" + std::to_string(engine::arc4random() % 5u + 1) + ".mp3");
    const int t = hit->getTag();
    // The jump has no displacement, so the tool lands where it began after two hops of height 30.
    // The tint must end on white: red 255 is what marks the tool as unlocked.
    auto flash = [this](int i) {
        m_tools.at(std::size_t(i))->runAction(
            Spawn::create(JumpBy::create(kHintSeconds, Point(0, 0), 30, 2),
                          Sequence::create(TintTo::create(kHintSeconds / 2, kHintGreen),
                                           TintTo::create(kHintSeconds / 2, Color3B{255, 255, 255}))));
    };
    flash(t);
    // For a pair the head names only the first tool, and the second is animated with it. Both need
    // the same unlock level, since the flash would leave a locked second tool white and so counted
    // as unlocked.
    if (t == kFirstEyePatch || t == kFirstCucumber) flash(t + 1);
}

// ---- Touches and the end.

void SpaView::jobTouchBegan(const Point& point) {
    // Tested before the busy lock, so Done responds even while a delay is running.
    if (m_done->getScale() > 0.0f && m_done->getBoundingBox().containsPoint(point)) {
        pressDone();
        return;
    }
    if (m_background->getNumberOfRunningActions() > 0) return;
    // Tools take priority; a head is tried only when no tool was picked at the point.
    if (!pickTool(point)) pageHeadHint(point);
}

void SpaView::pressDone() {
    TapButton();
    homeButton()->setOpacity(254);
    // The endless pulse has to stop first, or it would go on setting the scale against the press
    // animation.
    m_done->stopAllActions();
    m_done->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.0f),
                                       CallFunc::create([this] { addCongratulationPopup(); })));
}

void SpaView::checkViewDone() {
    int n = 0;
    for (const Sprite* t : m_tools) n += t->getColor().r == 255 ? 1 : 0;
    // The latch adds one to the flags, so the test cannot match again once all are set. With 5
    // unlocked tools, 5 flags give 5 = 5 and win; the next run compares 5 with 6 and returns.
    int s = m_finishLatch ? 1 : 0;
    for (bool flag : m_doneFlags) s += flag ? 1 : 0;
    ++m_finishTests;
    m_lastCountedTools = n;
    if (n != s) return;
    m_finishLatch = true;
    if (m_done->getNumberOfRunningActions() > 0) return;
    setParticle(this, layout::screenCentre(), true);
    // The first pass grows the button from 0 to 1.0 in 0.3 s; later passes swing between 0.9 and
    // 1.0, one round taking 0.6 s.
    m_done->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(kPulseSeconds, 1.0f), ScaleTo::create(kPulseSeconds, 0.9f))));
}
