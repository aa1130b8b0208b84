/*
 * Takes one piece at a time from the pile through the sink to the rack. jobTouchBegan offers a tap
 * to pick, scrub and rack in that order, and m_selected holds the piece's number from the pick
 * until 0.8 s after the rack tap. What a tap may do is read from opacity and scale, which the
 * running actions change, so the end values of those actions are logic as well as looks. Pick,
 * scrub and the finished rack move arm a hint timer that a new touch cancels.
 */
#include "jobs/household/DishWasher.h"

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/particle_system.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"

using namespace engine;
using namespace dish_washer;

namespace {

constexpr std::uint8_t kAvailable = 255;
// Rack scales lie below 0.7 like pile scales, so opacity alone tells a racked piece from one still
// to be picked. 254 looks like 255 on screen, yet pick wants exactly 255 and LevelDone exactly
// 254.
constexpr std::uint8_t kRacked = 254;
constexpr std::uint8_t kWashed = 150;
constexpr std::uint8_t kSpongeUnusable = 150;
constexpr int kToolZOrder = 10;
constexpr int kPickedZOrder = 5;
constexpr int kRackedZOrder = 1;
constexpr float kHintDelaySeconds = 2.0f;
constexpr const char* kHintKey = "setIndication";

}  // namespace

Scene* DishWasher::createScene() { return createSceneWith<DishWasher>(); }

Sprite* DishWasher::piece(int k) const { return k >= 1 && k <= pieceCount() ? m_pieces[std::size_t(k)] : nullptr; }
Sprite* DishWasher::dirt(int k) const { return k >= 1 && k <= pieceCount() ? m_dirt[std::size_t(k)] : nullptr; }

void DishWasher::buildJob() {
    m_level = readLevel();
    m_background = createSprite(this, "DW_bg.jpg", layout::screenCentre(), 0, 1, 1);
    for (int k = 1; k <= pieceCount(); ++k) buildPiece(k);

    m_sponge = createSprite(this, "DW_sponge.png", kSpongeHome, kToolZOrder, 1, 1);
    m_sponge->setOpacity(kSpongeUnusable);

    m_hintRing = createSprite(this, "RoundIndication.png", kParkPoint, kToolZOrder, 1, 1);
    m_hintRing->setVisible(false);
    m_hintRing->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.0f))));

    ParticleSystem* bubbles = ParticleSystem::createFlower(30);
    bubbles->setTexture(runtime().textureCache().addImage("DW_particle_bubble.png"));
    addChild(bubbles, 1000);
    bubbles->setPosition(layout::screenCentre());
    bubbles->setPosVar(Point(500, 300));
    bubbles->setLife(3.0f);
}

// Piece 7 is of kind 2: (75, 331) plus 7 × (0, 5) gives (75, 366) before the jitter. The dirt is a
// child of the piece, so it moves, turns and scales along with it while fading on its own.
void DishWasher::buildPiece(int k) {
    const PieceKind& kind = kindData(k);
    Point position = pilePosition(k);
    if (kind.jitter) {
        // Drawn x first, then y, then the rotation.
        position.x += 10 * randomUnit() - 5;
        position.y += 10 * randomUnit() - 5;
    }
    Sprite* sprite = createSprite(this, kind.image, position, 0, 1, 1);
    sprite->setScale(kind.pileScale);
    sprite->setTag(kindOf(k));
    if (kind.startRotation) sprite->setRotation(50 + 250 * randomUnit());
    m_pieces[std::size_t(k)] = sprite;
    m_dirt[std::size_t(k)] = createSprite(sprite, kind.dirtImage, kind.dirtPosition, 0, 1, 1);
}

void DishWasher::firstStep() {
    m_selected = 0;
    // Called directly, so the first hint shows without the 2 s delay.
    setIndication();
}

bool DishWasher::onTouchBegan(Touch* touch, Event* event) {
    unschedule(kHintKey);
    return JobScene::onTouchBegan(touch, event);
}

void DishWasher::jobTouchBegan(const Point& point) {
    // A fresh pick leaves the sponge unusable until its spawn starts and the piece unwashed, so
    // the two later tests do nothing on that same touch.
    if (m_selected == 0) pick(point);
    if (scrub(point)) return;
    rack(point);
}

void DishWasher::hideHint() { m_hintRing->setVisible(false); }

void DishWasher::scheduleHint() {
    scheduleOnce([this](float) { setIndication(); }, kHintDelaySeconds, kHintKey);
}

bool DishWasher::pick(const Point& point) {
    // Going down from the highest number lets the piece added last win where boxes overlap.
    for (int k = pieceCount(); k >= 1; --k) {
        Sprite* candidate = m_pieces[std::size_t(k)];
        if (!candidate->getBoundingBox().containsPoint(point) || !(candidate->getScale() < kPileScaleLimit) ||
            candidate->getOpacity() != kAvailable)
            continue;
        TapItem();
        hideHint();
        reorderChild(candidate, kPickedZOrder);
        Sprite* spongeSprite = m_sponge;
        candidate->runAction(Spawn::create(MoveTo::create(0.5f, kSink), ScaleTo::create(0.5f, 1.0f),
                                           CallFunc::create([spongeSprite] { spongeSprite->setOpacity(255); })));
        // Set at the tap and not on arrival, so no second piece can be picked while this one is in
        // flight.
        m_selected = k;
        scheduleHint();
        return true;
    }
    return false;
}

bool DishWasher::scrub(const Point& point) {
    // The sponge keeps opacity 255 until it is home again, so the running-action test is what
    // refuses a second tap during its trip.
    if (!m_sponge->getBoundingBox().containsPoint(point) || m_sponge->getOpacity() != 255 ||
        m_sponge->getNumberOfRunningActions() > 0)
        return false;
    TapItem();
    hideHint();
    // The last scrub left the sponge at 180 degrees; without this reset the turn to 180 below
    // would show nothing.
    m_sponge->setRotation(0);
    Sprite* spongeSprite = m_sponge;
    // Counted from the tap, the sponge reaches the sink at 0.5 s, has turned by 0.8 s and is home
    // at 1.1 s. The dirt fades from 0.6 to 0.9 s, then the piece fades to 150 by 1.2 s and shrinks
    // by 1.3 s.
    m_sponge->runAction(Sequence::create(MoveTo::create(0.5f, kSink), CallFunc::create([] { playSound("rubSound_3.mp3"); }),
                                         RotateTo::create(0.3f, 180), MoveTo::create(0.3f, kSpongeHome),
                                         CallFunc::create([spongeSprite] { spongeSprite->setOpacity(kSpongeUnusable); })));
    if (Sprite* washedDirt = dirt(m_selected))
        washedDirt->runAction(Sequence::create(DelayTime::create(0.6f), FadeTo::create(0.3f, 0)));
    if (Sprite* washed = piece(m_selected))
        washed->runAction(Sequence::create(DelayTime::create(0.9f), CallFunc::create([] { playSound("putInWater.mp3"); }),
                                           FadeTo::create(0.3f, kWashed), ScaleTo::create(0.1f, kWashedScale)));
    scheduleHint();
    return true;
}

bool DishWasher::rack(const Point& point) {
    Sprite* washed = piece(m_selected);
    if (!washed || !washed->getBoundingBox().containsPoint(point) || washed->getOpacity() != kWashed ||
        !(washed->getScale() > kPileScaleLimit))
        return false;
    TapItem();
    hideHint();
    const PieceKind& kind = kindData(m_selected);
    // Leaving opacity 150 makes rack refuse more taps on this piece while it moves. The fade ends
    // after 0.1 s, well before LevelDone looks for 254 at 0.8 s.
    washed->runAction(Spawn::create(FadeTo::create(0.1f, kRacked), MoveTo::create(0.5f, rackPosition(m_selected)),
                                    ScaleTo::create(kind.rackScaleSeconds, kind.rackScale)));
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this, washed] {
                                   setParticle(this, washed->getPosition(), false);
                                   reorderChild(washed, kRackedZOrder);
                               }),
                               DelayTime::create(0.3f), CallFunc::create([this] {
                                   m_selected = 0;
                                   // Armed before the end test because LevelDone cancels the hint
                                   // when the last piece is racked; in the other order it would
                                   // stay pending after endJob.
                                   scheduleHint();
                                   LevelDone();
                               })));
    return true;
}

void DishWasher::setIndication() {
    if (m_sponge->getOpacity() == 255) {
        m_hintRing->setPosition(m_sponge->getPosition());
        m_hintRing->setVisible(true);
        return;
    }
    if (m_selected != 0) {
        Sprite* washed = piece(m_selected);
        if (washed && washed->getOpacity() == kWashed) {
            m_hintRing->setPosition(washed->getPosition());
            m_hintRing->setVisible(true);
        }
        return;
    }
    // A kind is judged by the dirt of its first piece. At level 3 with piece 1 washed and piece 6
    // dirty, firstDirty is 2 and the draw gives 2 or 3, so the ring goes to piece 6 or 11.
    int firstDirty = 0;
    for (int kind = 1; kind <= m_level; ++kind) {
        if (m_dirt[std::size_t(firstPieceOf(kind))]->getOpacity() == 255) {
            firstDirty = kind;
            break;
        }
    }
    if (firstDirty == 0) return;
    // A kind from the first dirty one to L, each with equal chance; its first piece may already
    // be washed or racked, and the ring goes there all the same.
    const int drawn = firstDirty + int(engine::arc4random() % std::uint32_t(m_level - firstDirty + 1));
    m_hintRing->setPosition(m_pieces[std::size_t(firstPieceOf(drawn))]->getPosition());
    m_hintRing->setVisible(true);
}

void DishWasher::LevelDone() {
    for (int k = 1; k <= pieceCount(); ++k)
        if (m_pieces[std::size_t(k)]->getOpacity() != kRacked) return;
    unschedule(kHintKey);
    endJob();
}
