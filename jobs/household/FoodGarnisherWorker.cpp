/*
 * Runs a loop of orders: a random dish with garnishes is drawn, and the player's copy is compared
 * with it after each change. generateHint draws the order and brings in the card and the plate.
 * chooseDish and itemTapped alter the dish on the plate, and both call checkItemDone, which on a
 * match sends plate and card away and, through the card's callback, reaches nextOrder. That clears
 * the plate and either starts the next order or ends the job. Progress lives in sprite opacities,
 * tints and tags, so changing a look here can change the state.
 */
#include "jobs/household/FoodGarnisherWorker.h"

#include <algorithm>
#include <numeric>

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "jobs/household/FoodGarnisherWorkerData.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"

using namespace engine;
using namespace food_garnishing;
using item_strip::numberedImage;

namespace {

constexpr std::uint8_t kShown = 255;
// The two values are one step apart, so a button looks the same either way and serves as the
// toggle's memory. itemTapped takes anything but 255 as on, so fading a button would flip its
// state.
constexpr std::uint8_t kGarnishOff = 255;
constexpr std::uint8_t kGarnishOn = 254;
constexpr const char* kOrderKey = "generateHint";

}  // namespace

// If the layer cannot be built, the scene is returned empty rather than null.
Scene* FoodGarnisherWorker::createScene() {
    Scene* scene = Scene::create();
    if (FoodGarnisherWorker* layer = create()) scene->addChild(layer);
    return scene;
}

FoodGarnisherWorker* FoodGarnisherWorker::create() { return createLayer<FoodGarnisherWorker>(); }

// Garnish numbers start at 1 and the list at 0: g = 10 reads entry 9, while 0 and 11 give null.
// checkItemDone uses the result unchecked, which holds because an order only contains numbers from
// 1 to the usable count.
Sprite* FoodGarnisherWorker::overlay(int g) const {
    return g >= 1 && g <= int(m_overlays.size()) ? m_overlays[std::size_t(g - 1)].get() : nullptr;
}

Sprite* FoodGarnisherWorker::dishPlate(int k) const {
    return k >= 0 && k < int(m_dishPlates.size()) ? m_dishPlates[std::size_t(k)].get() : nullptr;
}

void FoodGarnisherWorker::buildJob() {
    m_background = createSprite(this, "FG_Bg.jpg", layout::screenCentre(), 0, 1, 1);
    m_background->runAction(DelayTime::create(kStartLockSeconds));
    m_background->setTag(0);

    m_servingPlate = createSprite(this, kPlateImage, kServingPlateStart, 0, kServingPlateScale, kServingPlateScale);
    m_dish = createSprite(m_servingPlate, numberedImage(kDishPrefix, 2), item_strip::contentCentre(m_servingPlate), 0, 1, 1);
    m_dish->setOpacity(0);
    for (int g = 1; g <= kGarnishCount; ++g) {
        // The overlays are children of the dish, so they ride along with the plate and stay on
        // when chooseDish swaps the dish's picture.
        Sprite* garnish = createSprite(m_dish, numberedImage(kOverlayPrefix, g), kOverlayAt, 0, 1, 1);
        m_overlays.emplace_back(garnish);
        garnish->setOpacity(0);
    }

    const int level = readLevel();
    m_servingPlate->setTag(level);
    // The namespace must be spelled out: inside the class the bare name finds the getter, which
    // takes no argument.
    m_usableGarnishes = food_garnishing::usableGarnishes(level);

    for (int k = 0; k < kDishCount; ++k) {
        Sprite* plate = createSprite(this, kPlateImage,
                                     Point(kDishPlateX - iphoneShift, kDishPlateY + kDishPlateSpacing * float(k)), 0, 1, 1);
        m_dishPlates.emplace_back(plate);
        item_strip::scaleToWidth(plate, kDishPlateWidth);
        createSprite(plate, numberedImage(kDishPrefix, k + 1), item_strip::contentCentre(plate), 0, 1, 1);
    }

    m_strip.build(this, kButtonPrefix, kGarnishCount, m_usableGarnishes, kStripClampWidth, iphoneShift);

    m_card = createSprite(this, kCardImage,
                          Point(iphoneShift + layout::byOrientation(kCardXLandscape, kCardXPortrait), kCardY), 0, 1, 1);
}

void FoodGarnisherWorker::firstStep() {
    scheduleOnce([this](float) { generateHint(); }, kFirstOrderSeconds, kOrderKey);
}

void FoodGarnisherWorker::generateHint() {
    m_order.clear();
    // The low two bits give 0..3, so the dish is 1..4; a draw of 7 gives 3 + 1 = 4.
    const int dish = int(engine::arc4random() & 3) + 1;

    Sprite* cardPlate = createSprite(m_card, kPlateImage, Point(kCardPlateX, m_card->getContentSize().height / 2),
                                     kCardPlateZOrder, kCardPlateScale, kCardPlateScale);
    Sprite* cardDish = createSprite(cardPlate, numberedImage(kDishPrefix, dish), item_strip::contentCentre(cardPlate), 0, 1, 1);

    std::vector<int> garnishes(static_cast<std::size_t>(m_usableGarnishes));
    std::iota(garnishes.begin(), garnishes.end(), 1);
    // The pass count is drawn anew after every pass, so there are 5 to 15 passes.
    int passes = 0;
    int wanted = int(engine::arc4random() % kPassDraws) + kFewestPasses;
    while (passes < wanted) {
        std::shuffle(garnishes.begin(), garnishes.end(), engine::shuffleEngine());
        ++passes;
        wanted = int(engine::arc4random() % kPassDraws) + kFewestPasses;
    }

    // At least two garnishes are asked, at most all usable ones: level 3 has 6 usable, so the draw
    // mod 5 plus 2 gives 2..6. Level 1 has 2 usable, and mod 1 leaves exactly 2. A level below 1
    // would break the modulus. Taking the front of a shuffled list keeps the garnishes distinct.
    const int asked = int(engine::arc4random() % std::uint32_t(m_usableGarnishes - 1)) + 2;
    for (int j = 0; j < asked; ++j) {
        const int garnish = garnishes[std::size_t(j)];
        m_order.push_back(garnish);
        createSprite(cardDish, numberedImage(kOverlayPrefix, garnish), kOverlayAt, 0, 1, 1);
    }

    m_card->runAction(MoveBy::create(kCardSlideSeconds, kCardSlide));
    m_card->setTag(dish);
    m_servingPlate->runAction(MoveBy::create(kPlateRiseSeconds, kPlateRise));
}

void FoodGarnisherWorker::jobTouchBegan(const Point& point) {
    chooseDish(point);
    // Garnishes go on a dish only: the strip's items wait for the order's dish choice.
    if (m_dish->getOpacity() == kShown) m_strip.pressItem(point);
    m_strip.grab(point);
}

void FoodGarnisherWorker::chooseDish(const Point& point) {
    for (int k = 0; k < kDishCount; ++k) {
        Sprite* plate = dishPlate(k);
        // A locked plate is skipped, not treated as a hit, so where two plates overlap the touch
        // can still reach the next one.
        if (!plate->getBoundingBox().containsPoint(point) || plate->getColor().r != item_strip::kUsable.r) continue;
        TapItem();
        setParticle(this, m_servingPlate->getPosition(), false);
        m_dish->setTexture(numberedImage(kDishPrefix, k + 1));
        m_dish->setOpacity(kShown);
        m_dish->setTag(k + 1);
        // A dish choice can finish an order too: with garnishes 1 and 2 already put on the wrong
        // dish, switching to the right one completes it.
        checkItemDone();
        for (const auto& each : m_dishPlates) each->setColor(item_strip::kUsable);
        plate->setColor(item_strip::kLocked);
        return;
    }
}

// Strip item i and overlay entry i both stand for garnish i + 1, so one index serves both lists.
void FoodGarnisherWorker::itemTapped(int i) {
    Sprite* button = m_strip.item(i);
    Sprite* garnish = m_overlays[std::size_t(i)].get();
    if (button->getOpacity() == kGarnishOff) {
        setParticle(this, m_servingPlate->getPosition(), false);
        button->setOpacity(kGarnishOn);
        garnish->setOpacity(kShown);
    } else {
        TapItem();
        button->setOpacity(kGarnishOff);
        garnish->setOpacity(0);
    }
    checkItemDone();
}

void FoodGarnisherWorker::checkItemDone() {
    // The tag keeps the last choice even after nextOrder hides the dish. That does no harm because
    // this test runs only after a dish has been chosen for the current order.
    if (m_dish->getTag() != m_card->getTag()) return;
    for (const int garnish : m_order)
        if (overlay(garnish)->getOpacity() != kShown) return;
    m_background->runAction(DelayTime::create(kOrderDoneLockSeconds));
    // The sink takes 0.9 s and the card 1.0 s, so the plate is down before the card's callback can
    // make generateHint raise it again. Both moves are relative, and each must exactly undo its
    // counterpart or the positions would drift from order to order.
    m_servingPlate->runAction(MoveBy::create(kPlateSinkSeconds, Point(0, -kPlateRise.y)));
    m_card->runAction(Sequence::create(MoveBy::create(kCardSlideSeconds, Point(-kCardSlide.x, 0)),
                                       CallFunc::create([this] { nextOrder(); })));
}

void FoodGarnisherWorker::nextOrder() {
    m_dish->setOpacity(0);
    for (const auto& garnish : m_overlays) garnish->setOpacity(0);
    for (int i = 0; i < m_strip.count(); ++i) m_strip.item(i)->setOpacity(kGarnishOff);
    for (const auto& plate : m_dishPlates) plate->setColor(item_strip::kUsable);
    // The count goes up before the test: at level 1 the first order makes it 1, below 2, and
    // another order comes; the second makes it 2 and the job ends.
    m_background->setTag(m_background->getTag() + 1);
    if (m_background->getTag() < 2 * m_servingPlate->getTag())
        generateHint();
    else
        endJob();
}
