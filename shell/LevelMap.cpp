/*
 * Builds the town map from the stored progress and turns touches into a job start, a notice or the
 * leave popup. Opacity doubles as state: 255 marks an open house or an open input gate, 254 a
 * closed one, a difference too small to see. A touch on an open house arms it, moves record how
 * far the finger strayed, and the lift acts only if the finger stayed close and is still on that
 * house. The listeners and dragging start only after the intro, when the zoom has finished.
 */
#include "shell/LevelMap.h"

#include <algorithm>
#include <string>

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/event_dispatcher.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "shell/exitGame.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/job_table.h"
#include "shell/layout.h"
#include "shell/level_map_data.h"
#include "shell/refusal_notice.h"
#include "shell/screen_factory.h"
#include "shell/stored_keys.h"
#include "shell/screen_listeners.h"

using namespace engine;

namespace {

constexpr int kCloudZOrder = 1000;
constexpr int kPopupZOrder = 1000;
constexpr float kCloudScale = 20.0f;
constexpr float kMapStartScale = 0.63f;
constexpr std::uint8_t kOpen = 255;
constexpr std::uint8_t kClosed = 254;
constexpr Color3B kLockedColour{100, 100, 100};
constexpr Color3B kComingSoonColour{50, 50, 50};
// Far above kTapDistance, and moves can only raise m_largestMove, so an unarmed touch can never
// pass as a tap.
constexpr float kNotArmed = 100.0f;
constexpr Point kNowhere{100000.0f, 100000.0f};

}  // namespace

Scene* LevelMap::createScene() { return createSceneWith<LevelMap>(); }

LevelMap::~LevelMap() {
    // Balances the retain in buildHouse().
    for (Sprite* h : m_houses) h->release();
}

Sprite* LevelMap::house(int n) const {
    // House 17 is index 16; 0 or 18 gives null.
    return n >= 1 && n <= int(m_houses.size()) ? m_houses[std::size_t(n - 1)] : nullptr;
}

bool LevelMap::init() {
    if (!Layer::init()) return false;
    const bool landscape = layout::isLandscape();
    m_sideOffset = 0.0f;
    if (isIphone5) {
        layout::squeezeWideScreen(this);
        m_sideOffset = layout::kSideOffset;
    }

    for (const level_map::CloudPaths& paths : level_map::kClouds) {
        const level_map::CloudPath& path = landscape ? paths.landscape : paths.portrait;
        Sprite* cloud = createSprite(this, "LM_Cloud.png", path.start, kCloudZOrder, kCloudScale, kCloudScale);
        cloud->runAction(Sequence::create(MoveTo::create(kIntroSeconds, path.end), RemoveSelf::create()));
    }

    // Widened by the offset on both sides and placed at minus the offset, so the view reaches
    // equally far past the left and right edges of the design area.
    const Size view = landscape ? Size(1024 + 2 * m_sideOffset, 768) : Size(768 + 2 * m_sideOffset, 1024);
    m_scrollView = ScrollView::create(view);
    m_scrollView->setDraggingEnabled(false);
    m_scrollView->setPosition(Point(-m_sideOffset, 0));
    m_scrollView->setBounceable(false);
    addChild(m_scrollView);

    m_mapBackground = Sprite::create("LM_Bg.jpg");
    m_mapBackground->setAnchorPoint(Point(0, 0));
    m_mapBackground->setPosition(Point(0, 0));
    m_scrollView->getContainer()->addChild(m_mapBackground);
    m_scrollView->setContainerSize(m_mapBackground->getContentSize());
    m_mapBackground->setScale(kMapStartScale);
    // Zoom and scroll both run from second 2 to second 4. In landscape without a side offset, the
    // screen centre (512, 384) then shows map point (1024, 768).
    m_mapBackground->runAction(Sequence::create(DelayTime::create(2.0f), ScaleTo::create(2.0f, 1.0f)));
    m_scrollView->getContainer()->runAction(Sequence::create(
        DelayTime::create(2.0f), MoveTo::create(2.0f, landscape ? Point(-512, -384) : Point(-384, -512))));

    // Read once per visit; the first-start value 1 opens only the first house.
    const int unlocked = runtime().settings().getInteger(keys::kUnLockedLevelNo);
    for (int n = 1; n <= level_map::kHouseCount; ++n) buildHouse(n, unlocked);

    m_back = createSprite(this, "setting_Back.png", Point(55 - m_sideOffset, layout::byOrientation(713.f, 969.f)), 0, 1, 1);
    m_back->setFlippedX(true);

    m_registered = 0;
    scheduleOnce([this](float) { registerTouch(); }, kIntroSeconds, "registerTouch");
    return true;
}

// Must be called with n rising from 1, because m_houses is indexed by n - 1.
void LevelMap::buildHouse(int n, int unlocked) {
    Sprite* h = createSprite(m_mapBackground, "LM_Homes_" + std::to_string(n) + ".png",
                             level_map::kHousePositions[std::size_t(n - 1)], 0, 1, 1);
    // m_houses holds plain pointers, so each house is kept alive until the destructor releases it.
    h->retain();
    m_houses.push_back(h);
    const Size size = h->getContentSize();
    h->setOpacity(kClosed);
    h->setColor(kLockedColour);
    if (n <= unlocked) {
        h->setOpacity(kOpen);
        h->setColor(kWhite3B);
    } else {
        createSprite(h, "LM_Lock.png", Point(size.width / 2, size.height / 2), 0, 1, 1);
    }

    Sprite* bar = createSprite(h, "LM_LevelStar.png", Point(size.width / 2, size.height / 2 + 100), 0, 1, 1);
    // Takes the house's tint, so the bar of a locked house is darkened too.
    bar->setColor(h->getColor());
    if (n == 11) bar->setPositionX(bar->getPositionX() + 10);
    if (n == 13) bar->setPositionY(bar->getPositionY() - 20);
    // The bar has five places; a damaged store holding more (or a negative count) must neither
    // draw past them nor build a sprite per unit of a huge value.
    const int stars = std::clamp(runtime().settings().getInteger(keys::userLevelAt(n)), 0, level_map::kMaxStars);
    // Stars stand 41 apart: the first at x 23, the fifth at 187.
    for (int k = 0; k < stars; ++k) createSprite(bar, "LM_Star.png", Point(23 + 41.0f * float(k), 45.5f), 0, 1, 1);

    // Comes last because it strips the lock, bar and stars added above before placing its own
    // sign.
    if (n == level_map::kComingSoonHouse) {
        h->removeAllChildren();
        h->setColor(kComingSoonColour);
        createSprite(h, "comingsoon.png", Point(size.width / 2 + 10, size.height / 2 - 20), 0, 1, 1);
    }
}

void LevelMap::registerTouch() {
    m_scrollView->setDraggingEnabled(true);
    const ScreenListeners listeners = registerScreenListeners(
        this, false, &LevelMap::onTouchBegan, &LevelMap::onTouchMoved, &LevelMap::onTouchEnded,
        &LevelMap::onTouchCancelled, &LevelMap::onKeyReleased);
    m_touchListener = listeners.touch;
    m_keyListener = listeners.key;
}

bool LevelMap::inputOpen() const { return m_back->getOpacity() == kOpen && !getChildByTag(kPopupTag); }

void LevelMap::recordTouch(Touch* touch) { m_touchPoint = convertToNodeSpace(touch->getLocation()); }

// The recorded point is in the layer's space. Going through world space takes in the map's scroll
// and scale, and gives the space in which the houses' bounding boxes lie.
Point LevelMap::pointOnMap() const { return m_mapBackground->convertToNodeSpace(convertToWorldSpace(m_touchPoint)); }

bool LevelMap::onTouchBegan(Touch* touch, Event*) {
    recordTouch(touch);
    // Disarms before the gate is checked, so a refused touch cannot trigger a house armed by an
    // earlier one.
    m_touchDownPoint = kNowhere;
    m_largestMove = kNotArmed;
    if (!inputOpen()) return true;
    if (m_back->getBoundingBox().containsPoint(m_touchPoint)) {
        TapButton();
        // Closes the gate for the 0.5 s bounce, so a second tap cannot open a second popup. The
        // callback reopens it just before adding the popup, whose tag then keeps it closed.
        m_back->setOpacity(kClosed);
        m_back->runAction(Sequence::create(ScaleTo::create(0.3f, 0.9f), ScaleTo::create(0.2f, 1.0f), CallFunc::create([this] {
                                               m_back->setOpacity(kOpen);
                                               openLeaveMapPopup();
                                           })));
        return true;
    }
    // House 17 is never tested; a locked house under the finger is passed over.
    const Point onMap = pointOnMap();
    // Where boxes overlap, the open house with the lowest number wins.
    for (int i = 0; i < level_map::kJobHouseCount; ++i) {
        Sprite* h = m_houses[std::size_t(i)];
        if (h->getBoundingBox().containsPoint(onMap) && h->getOpacity() == kOpen) {
            m_armedHouse = i;
            m_largestMove = 0;
            m_touchDownPoint = m_touchPoint;
            break;
        }
    }
    return true;
}

void LevelMap::onTouchMoved(Touch* touch, Event*) {
    recordTouch(touch);
    // Keeps the largest distance, not the latest: a finger that strays 30 and comes back is still
    // a drag.
    m_largestMove = std::max(m_largestMove, m_touchPoint.distance(m_touchDownPoint));
}

void LevelMap::onTouchEnded(Touch* touch, Event*) {
    recordTouch(touch);
    // A distance of exactly 20 is already too far.
    if (!(m_largestMove < kTapDistance)) return;
    m_largestMove = kNotArmed;
    // The map may have scrolled or the finger shifted since touch-down, so the house is tested
    // again at the lift point.
    if (!m_houses[std::size_t(m_armedHouse)]->getBoundingBox().containsPoint(pointOnMap())) return;
    // m_armedHouse counts from 0 and whichLevel from 1: armed house 4 matches level 5.
    if (m_armedHouse + 1 == whichLevel) {
        m_scrollView->setDraggingEnabled(false);
        // Not reopened on this path, so no other house or popup can be chosen while the job start
        // is pending.
        m_back->setOpacity(kClosed);
        setParticle(this, m_touchPoint, false);
        startJobSoon();
    } else {
        showRefusalNotice(this, "anotherDress.png", layout::screenCentre());
    }
}

// A cancelled touch counts as a lift and can still complete a tap.
void LevelMap::onTouchCancelled(Touch* touch, Event* event) { onTouchEnded(touch, event); }

void LevelMap::startJobSoon() {
    // whichLevel is read when the job starts, not now.
    m_mapBackground->runAction(
        Sequence::create(DelayTime::create(1.0f), CallFunc::create([] { job_table::startChosenJob(); })));
}

void LevelMap::onKeyReleased(KeyCode key, Event*) {
    if (int(key) != layout::kBackKey || !inputOpen()) return;
    // Same gate handling as a tap on Back, with a 0.1 s wait in place of the bounce.
    m_back->setOpacity(kClosed);
    m_back->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] {
                                           m_back->setOpacity(kOpen);
                                           openLeaveMapPopup();
                                       })));
}

void LevelMap::openLeaveMapPopup() {
    // If the popup cannot be built nothing is added, and the map goes on taking input.
    if (exitGame* popup = createLayer<exitGame>()) addChild(popup, kPopupZOrder, kPopupTag);
}
