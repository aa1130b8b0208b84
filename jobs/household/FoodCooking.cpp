/*
 * Runs a small kitchen: an ingredient and then the common one go into a pot, the ready dish goes
 * to the single plate, and a tap there serves it. State sits in the sprites: the tag of a pot's
 * content is the pot's state, the tag of its front is the ingredient's index, and the dish's
 * opacity tells whether the plate is taken. Taps start lid shakes whose callbacks move the pot on,
 * while generateCustomer arms the next arrival itself. A dish nobody wishes carries a bin, and
 * m_bin blocks serving until the bin is tapped or a matching customer comes.
 */
#include "jobs/household/FoodCooking.h"

#include <cstdio>
#include <string>

#include "engine/actions_composite.h"
#include "engine/actions_ease.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/layer.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"

using namespace engine;
using namespace food_cooking;

namespace {

constexpr std::uint8_t kShown = 255;
constexpr std::uint8_t kHidden = 0;
constexpr int kRingZOrder = 20;
constexpr int kBinZOrder = 1;
constexpr float kElasticPeriod = 0.5f;
constexpr const char* kWater = "FC_WaterInPot.png";
constexpr const char* kPlateImage = "FC_Plate_0.png";
constexpr const char* kRimImage = "FC_Plate_1.png";

std::string dishImage(int dish) {
    char name[32];
    std::snprintf(name, sizeof name, "FC_Plate_Item_%d.png", dish);
    return name;
}

Point centreOf(const Node* node) {
    const Size& size = node->getContentSize();
    return Point(size.width / 2, size.height / 2);
}

// The plate with its dish and, in front, its rim; returns the dish.
Sprite* buildPlate(Sprite* plate, int dish) {
    Sprite* onPlate = createSprite(plate, dishImage(dish), centreOf(plate), 0, 1, 1);
    createSprite(plate, kRimImage, centreOf(plate), 0, 1, 1);
    return onPlate;
}

// Lists of sprites are retained for the life of the job.
void keep(Sprite* sprite) { sprite->retain(); }

}  // namespace

Scene* FoodCooking::createScene() { return createSceneWith<FoodCooking>(); }

// Balances the one retain that keep made for each listed sprite; the null tests cover a job
// destroyed before buildJob filled the lists.
FoodCooking::~FoodCooking() {
    for (auto& parts : m_pots)
        for (Sprite* sprite : parts)
            if (sprite) sprite->release();
    for (Sprite* sprite : m_ingredients)
        if (sprite) sprite->release();
    for (Sprite* sprite : m_rings)
        if (sprite) sprite->release();
}

// The level is kept in the counter picture's tag, so the answer is 1 until buildJob has made that
// picture.
int FoodCooking::level() const { return m_background ? m_background->getTag() : 1; }

Sprite* FoodCooking::pot(int pot, PotPart part) const { return m_pots[std::size_t(pot)][std::size_t(part)]; }

int FoodCooking::potState(int pot) const { return m_pots[std::size_t(pot)][kContent]->getTag(); }

void FoodCooking::buildJob() {
    const int level = readLevel();
    createSprite(this, "CA_bg.jpg", layout::screenCentre(), 0, 1, 1);
    // Customers have a layer of their own, so its child list is exactly who is standing. The limit
    // of three, the free places and the wishes are all read from that list, so nothing else may be
    // added to it.
    m_customers = Layer::create();
    addChild(m_customers, 0);

    // The counter stands in front of the customers and hides their feet.
    m_background = createSprite(this, "FC_Bg.jpg", Point(layout::byOrientation(512.f, 384.f), 0), 0, 1, 1);
    m_background->setAnchorPoint(Point(0.5f, 0));
    m_background->setTag(level);

    for (int p = 0; p < kPotCount; ++p) buildPot(p);
    // The second pot is built at all levels, so loops over the pots need no null test; while
    // invisible it fails potActs and takes no part.
    if (level < kSecondPotFromLevel) m_pots[1][kPot]->setVisible(false);

    for (int i = 0; i < kDishCount; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "FC_Item_%d.png", i + 1);
        Sprite* item = createSprite(this, name, kIngredientPositions[std::size_t(i)], 0, 1, 1);
        // addIngredient skips hidden ingredients, which leaves 1 to L usable, the same range
        // generateCustomer draws wishes from.
        if (i + 1 > level) item->setOpacity(kHidden);
        keep(item);
        m_ingredients[std::size_t(i)] = item;
    }
    m_common = createSprite(this, "FC_Item_Common.png", kCommonIngredient, 0, 1, 1);

    m_plate = createSprite(this, kPlateImage, kPlatePosition, 0, 1, 1);
    // The plate's tag counts the dishes served; serve compares it with the level's target.
    m_plate->setTag(0);
    m_dish = buildPlate(m_plate, 1);
    m_dish->setOpacity(kHidden);

    for (Sprite*& ring : m_rings) {
        ring = createSprite(this, "RoundIndication.png", kParkPoint, kRingZOrder, 1, 1);
        ring->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 0.9f), ScaleTo::create(0.3f, 1.0f))));
        keep(ring);
    }
}

void FoodCooking::buildPot(int p) {
    auto& parts = m_pots[std::size_t(p)];
    parts[kPot] = createSprite(this, "FC_Pot_0.png", kPotPositions[std::size_t(p)], 0, 1, 1);
    parts[kContent] = createSprite(parts[kPot], kWater, kPotContent, 0, 1, 1);
    parts[kContent]->setOpacity(kHidden);
    parts[kContent]->setTag(kPotEmpty);
    // Front and lid stand at the centre of the pot's picture (the content keeps its own place
    // when its image changes).
    parts[kFront] = createSprite(parts[kPot], "FC_Pot_1.png", centreOf(parts[kPot]), 0, 1, 1);
    parts[kLid] = createSprite(parts[kPot], "FC_Pot_2.png", centreOf(parts[kPot]), 0, 1, 1);
    parts[kLid]->setOpacity(kHidden);
    for (Sprite* sprite : parts) keep(sprite);
}

void FoodCooking::firstStep() {
    scheduleOnce([this](float) { generateCustomer(); }, kFirstCustomerSeconds, "generateCustomer");
}

void FoodCooking::placeRing(int ring, const Point& at) { m_rings[std::size_t(ring)]->setPosition(at); }

// ---- Customers.

void FoodCooking::generateCustomer() {
    // With three standing no further arrival is armed and this chain of arrivals stops; serve
    // starts a new one once it has freed a place.
    if (m_customers->getChildrenCount() > 2) return;
    // Wishes run from 1 to L: at level 3 a draw of 7 gives 7 % 3 + 1 = 2.
    const int wish = int(engine::arc4random() % std::uint32_t(level())) + 1;
    if (m_bin && m_dish->getTag() == wish) {
        // The dish becomes servable; ring 8 stays where the bin stood.
        m_bin->removeFromParent();
        // The pointer is also the flag that stops serve, so it has to be cleared together with the
        // removal.
        m_bin = nullptr;
    }
    buildCustomer(wish, customerPlace());
    const float wait = kArrivalSeconds + kArrivalSpreadSeconds * float(double(engine::arc4random()) / 4294967296.0);
    m_customers->runAction(Sequence::create(DelayTime::create(wait), CallFunc::create([this] { generateCustomer(); })));
}

Point FoodCooking::customerPlace() {
    const auto& xs = layout::isLandscape() ? kPlaceX : kPlaceXPortrait;
    const auto at = [&](int index) { return Point(xs[std::size_t(index)], kPlaceY); };
    const auto& standing = m_customers->getChildren();
    // The draw happens only with nobody standing; otherwise nothing is drawn.
    if (standing.empty()) return at(int(engine::arc4random() % std::uint32_t(kPlaces)));
    for (int index : kFreePlaceOrder) {
        bool taken = false;
        // Exact comparison works because a customer is placed at this very at(index) value and
        // afterwards only scaled, not moved. Code that moves customers would make taken places
        // look free.
        for (const Node* customer : standing) taken = taken || customer->getPosition() == at(index);
        if (!taken) return at(index);
    }
    // Three customers never stand when one is added, so a place is always free.
    return at(kFreePlaceOrder[0]);
}

void FoodCooking::buildCustomer(int wish, const Point& place) {
    Sprite* customer = createSprite(m_customers, "CA_boy.png", place, 0, 1, 1);
    customer->setAnchorPoint(Point(0.5f, 0));
    customer->setTag(wish);
    customer->setScale(0);
    customer->runAction(EaseElasticOut::create(ScaleTo::create(0.5f, 1.0f), kElasticPeriod));

    // The bubble keeps its full size and grows with the customer; its own elastic scale to 1.0
    // changes nothing, so what its sequence shows is the wished ingredient's ring 0.5 s later.
    Sprite* bubble = createSprite(customer, "CA_popup.png", centreOf(customer), 0, 1, 1);
    bubble->setAnchorPoint(Point(0.5f, 0));
    const Point ingredientAt = m_ingredients[std::size_t(wish - 1)]->getPosition();
    bubble->runAction(Sequence::create(DelayTime::create(0.5f),
                                       CallFunc::create([this, wish, ingredientAt] { placeRing(wish - 1, ingredientAt); }),
                                       EaseElasticOut::create(ScaleTo::create(0.5f, 1.0f), kElasticPeriod)));
    buildPlate(createSprite(bubble, kPlateImage, kBubblePlate, 0, 1, 1), wish);
}

bool FoodCooking::someoneWishes(int dish) const {
    for (const Node* customer : m_customers->getChildren())
        if (customer->getTag() == dish) return true;
    return false;
}

// ---- Touches: the first test that applies acts, and no other.

void FoodCooking::jobTouchBegan(const Point& point) {
    if (discard(point) || serve(point) || addCommon(point) || takeReadyPot(point)) return;
    addIngredient(point);
}

// The bin is a child of the dish, so its box is in the dish's space and the touch has to go
// through world space to be compared with it. Hiding the dish frees the plate for the next ready
// pot.
bool FoodCooking::discard(const Point& point) {
    if (!m_bin || !m_bin->getBoundingBox().containsPoint(m_dish->convertToNodeSpace(convertToWorldSpace(point))))
        return false;
    hideRing(kPlateRing);
    TapItem();
    m_bin->removeFromParent();
    m_bin = nullptr;
    m_dish->setOpacity(kHidden);
    return true;
}

bool FoodCooking::serve(const Point& point) {
    // A shown dish without a bin has at least one customer wishing it: putOnPlate adds the bin
    // when nobody does, and customers leave only here, where the dish is hidden too. So the loop
    // below finds someone to serve.
    if (!m_plate->getBoundingBox().containsPoint(point) || m_dish->getOpacity() != kShown || m_bin) return false;
    hideRing(kPlateRing);
    TapItem();
    m_dish->setOpacity(kHidden);
    for (Node* customer : m_customers->getChildren())
        if (customer->getTag() == m_dish->getTag()) {
            // One dish serves one customer, the first match in the list. The loop must stop here,
            // since the removal changes the list it is walking.
            customer->removeFromParent();
            break;
        }
    // Has to come after the removal: with three still standing the call would return at once and
    // the freed place would get no new customer from it.
    generateCustomer();
    setParticle(this, m_plate->getPosition(), false);
    m_plate->setTag(m_plate->getTag() + 1);
    // Customers still come under the popup: the arrivals already armed are left to run.
    if (m_plate->getTag() >= dishesToServe(level())) endJob();
    return true;
}

bool FoodCooking::potActs(int p, int state) const {
    return m_pots[std::size_t(p)][kPot]->isVisible() && potState(p) == state;
}

bool FoodCooking::addCommon(const Point& point) {
    if (!m_common->getBoundingBox().containsPoint(point)) return false;
    for (int p = 0; p < kPotCount; ++p) {
        if (!potActs(p, kPotWaiting)) continue;
        TapItem();
        hideRing(kCommonRing);
        Sprite* content = m_pots[std::size_t(p)][kContent];
        // Changed before the shake starts, so another tap during the shake cannot start this pot
        // again and goes to the other pot if that one is waiting.
        content->setTag(kPotCooking);
        shakeLid(p, [this, p, content] {
            placeRing(kPotRing + p, m_pots[std::size_t(p)][kPot]->getPosition());
            content->setFlippedY(false);
            content->setTag(kPotReady);
        });
        break;
    }
    // A touch on the common ingredient is used up even when no pot is waiting for it.
    return true;
}

bool FoodCooking::takeReadyPot(const Point& point) {
    // The plate holds one dish, so a ready pot keeps its content until the plate has been served
    // or emptied through the bin.
    if (m_dish->getOpacity() != kHidden) return false;
    for (int p = 0; p < kPotCount; ++p) {
        if (!potActs(p, kPotReady) || !m_pots[std::size_t(p)][kPot]->getBoundingBox().containsPoint(point)) continue;
        TapItem();
        hideRing(kPotRing + p);
        Sprite* content = m_pots[std::size_t(p)][kContent];
        // The content goes back to hidden water, which is what the next filling shows first. The
        // dish number is not lost, because putOnPlate reads it from the front's tag.
        content->setTag(kPotEmpty);
        content->setOpacity(kHidden);
        content->setTexture(kWater);
        putOnPlate(p);
        return true;
    }
    return false;
}

void FoodCooking::putOnPlate(int p) {
    // The front's tag counts ingredients from 0 and dishes count from 1, so tag 2 gives dish 3.
    const int dish = m_pots[std::size_t(p)][kFront]->getTag() + 1;
    m_dish->setTexture(dishImage(dish));
    m_dish->setTag(dish);
    m_dish->setOpacity(kShown);
    placeRing(kPlateRing, m_plate->getPosition());
    if (someoneWishes(dish)) return;
    placeRing(kPlateRing, m_plate->getPosition() + kBinOffset);
    m_bin = createSprite(m_dish, "HC_dustben2.png", centreOf(m_dish) + kBinOffset, kBinZOrder, 1, 1);
    m_bin->setScale(kBinScale);
    m_bin->runAction(RepeatForever::create(Sequence::create(RotateTo::create(0.3f, -2), RotateTo::create(0.3f, 2))));
}

bool FoodCooking::addIngredient(const Point& point) {
    for (int i = 0; i < kDishCount; ++i) {
        Sprite* item = m_ingredients[std::size_t(i)];
        if (item->getOpacity() != kShown || !item->getBoundingBox().containsPoint(point)) continue;
        // The first empty pot takes the ingredient; with none empty the touch changes nothing and
        // the ingredient's ring stays.
        for (int p = 0; p < kPotCount; ++p) {
            if (!potActs(p, kPotEmpty)) continue;
            TapItem();
            hideRing(i);
            Sprite* content = m_pots[std::size_t(p)][kContent];
            content->setTag(kPotFilling);
            content->setOpacity(kShown);
            shakeLid(p, [this, p, i, content] {
                placeRing(kCommonRing, m_common->getPosition());
                // Stored before the pot becomes waiting, so the index is in place by the time the
                // pot can be ready and putOnPlate needs it.
                m_pots[std::size_t(p)][kFront]->setTag(i);
                content->setTexture(dishImage(i + 1));
                content->setFlippedY(true);
                content->setTag(kPotWaiting);
            });
            return true;
        }
        return false;
    }
    return false;
}

// The shake lasts 0.1 + 10 × 0.2 + 0.1 + 0.1 = 2.3 s, and done runs after it. The lid ends at its
// old height, upright and hidden, so the next shake starts from the same pose. Both callers first
// move the pot to a state that refuses a new start, which keeps two shakes from overlapping on one
// lid.
void FoodCooking::shakeLid(int p, std::function<void()> done) {
    Sprite* lid = m_pots[std::size_t(p)][kLid];
    lid->setOpacity(kShown);
    lid->runAction(Sequence::create(MoveBy::create(0.1f, Point(0, 5)),
                                    Repeat::create(Sequence::create(RotateTo::create(0.1f, -1), RotateTo::create(0.1f, 1)), 10),
                                    RotateTo::create(0.1f, 0), MoveBy::create(0.1f, Point(0, -5)), FadeOut::create(0),
                                    CallFunc::create(std::move(done))));
}
