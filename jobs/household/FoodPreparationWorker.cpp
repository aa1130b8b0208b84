/*
 * Takes one food at a time through pick, cut and plating, each step making the next one possible.
 * itemTapped puts the food on the board and enables the knife, cut ends by marking the board as
 * ready, and plating sends the food off and calls nextOrEnd, which frees the waiting foods or ends
 * the job. The background's tag carries the food's number through all three steps, and the delays
 * run on the background keep touches out while the animations play.
 */
#include "jobs/household/FoodPreparationWorker.h"

#include "engine/actions_composite.h"
#include "engine/actions_ease.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/particle_system.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "jobs/household/FoodPreparationWorkerData.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"

using namespace engine;
using namespace food_preparation;
using item_strip::numberedImage;

namespace {

constexpr Color4F kOpaqueWhite{1, 1, 1, 1};

}  // namespace

Scene* FoodPreparationWorker::createScene() {
    Scene* scene = Scene::create();
    if (FoodPreparationWorker* layer = create()) scene->addChild(layer);
    return scene;
}

FoodPreparationWorker* FoodPreparationWorker::create() { return createLayer<FoodPreparationWorker>(); }

void FoodPreparationWorker::buildJob() {
    m_background = createSprite(this, "FP_Bg.jpg", layout::screenCentre(), 0, 1, 1);
    m_board = createSprite(this, numberedImage(kItemPrefix, 1), kBoard, 0, 1, 1);
    m_board->setOpacity(0);
    m_knife = createSprite(this, kKnifeImage, kKnifeHome, kKnifeZOrder, 1, 1);
    m_knife->setColor(item_strip::kUsedUp);
    m_plate = createSprite(this, "FP_Plate_0.png", kPlateHome, 0, 1, 1);
    m_plateFood = createSprite(m_plate, numberedImage(kCutItemPrefix, 1), item_strip::contentCentre(m_plate), 0, 1, 1);
    m_plateFood->setOpacity(0);
    // Added after the food at the same z-order, so this part of the plate is drawn over it.
    createSprite(m_plate, "FP_Plate_1.png", item_strip::contentCentre(m_plate), 0, 1, 1);
    const int level = readLevel();
    m_strip.build(this, kItemPrefix, kItemCount, usableItems(level), kStripClampWidth, iphoneShift);
}

void FoodPreparationWorker::jobTouchBegan(const Point& point) {
    // The board's tag matters as much as the hit: the sprite keeps its bounding box while it is
    // invisible or holds uncut food.
    if (m_board->getBoundingBox().containsPoint(point) && m_board->getTag() == kBoardCut)
        plating();
    else if (m_knife->getBoundingBox().containsPoint(point) && m_knife->getColor().r == item_strip::kUsable.r)
        cut();
    else
        m_strip.pressItem(point);
    m_strip.grab(point);
}

void FoodPreparationWorker::itemTapped(int i) {
    for (int k = 0; k < m_strip.count(); ++k) {
        Sprite* item = m_strip.item(k);
        if (k == i)
            item->setColor(item_strip::kUsedUp);
        else if (item->getColor() == item_strip::kUsable)
            item->setColor(item_strip::kLocked);
    }
    setParticle(this, m_board->getPosition(), false);
    m_board->setTexture(numberedImage(kItemPrefix, i + 1));
    m_board->setOpacity(255);
    // Both cut and plating build the cut picture's name from this number, so it must stay
    // unchanged until the food is plated.
    m_background->setTag(i + 1);
    m_knife->setColor(item_strip::kUsable);
}

void FoodPreparationWorker::cut() {
    TapItem();
    // The knife keeps its usable tint while sawing, so only this lock stops a second cut. Sawing
    // takes 4 × (0.5 + 0.5) = 4 s, within the 5 s lock.
    m_background->runAction(DelayTime::create(kCuttingLockSeconds));

    ParticleSystem* cloud = ParticleSystem::createFlower(kCloudParticles);
    cloud->setTexture(runtime().textureCache().addImage("LM_Cloud.png"));
    addChild(cloud);
    cloud->setPosition(kCloudAt);
    cloud->setDuration(kCloudSeconds);
    cloud->setPosVar(kCloudPosVar);
    cloud->setLife(kCloudLife);
    cloud->setStartSize(kCloudStartSize);
    cloud->setEndSize(kCloudEndSize);
    cloud->setStartColor(kOpaqueWhite);
    cloud->setEndColor(kOpaqueWhite);
    cloud->setStartColorVar(kOpaqueWhite);
    cloud->setEndColorVar(kOpaqueWhite);

    playSound("KniefCutting.mp3");
    // The knife jumps to the left end first, because each repeat begins with the stroke to the
    // right and ends back here.
    m_knife->setPosition(kSawLeft);
    m_knife->setTexture(kSawingKnifeImage);
    m_knife->runAction(Sequence::create(
        Repeat::create(Sequence::create(MoveTo::create(kSawStrokeSeconds, kSawRight),
                                        MoveTo::create(kSawStrokeSeconds, kSawLeft)),
                       kSawStrokes),
        CallFunc::create([this] {
            m_knife->setTexture(kKnifeImage);
            m_knife->setPosition(kKnifeHome);
            m_knife->setColor(item_strip::kUsedUp);
            m_board->setTexture(numberedImage(kCutItemPrefix, m_background->getTag()));
            // From here a tap on the board leads to plating; the knife has just been greyed and
            // stays off until the next pick.
            m_board->setTag(kBoardCut);
        })));
}

void FoodPreparationWorker::plating() {
    TapItem();
    m_background->runAction(DelayTime::create(kPlatingLockSeconds));
    // Without this change a further tap on the now invisible board would plate the same food
    // again.
    m_board->setTag(kBoardPlated);
    m_board->setOpacity(0);
    m_plateFood->setTexture(numberedImage(kCutItemPrefix, m_background->getTag()));
    m_plateFood->setOpacity(255);
    m_plate->runAction(Sequence::create(
        EaseElasticIn::create(MoveTo::create(kPlateOutSeconds, kPlateAway), kPlateOutPeriod),
        CallFunc::create([this] { m_plateFood->setOpacity(0); }),
        EaseElasticOut::create(MoveTo::create(kPlateBackSeconds, kPlateHome), kPlateBackPeriod),
        CallFunc::create([this] { nextOrEnd(); })));
}

void FoodPreparationWorker::nextOrEnd() {
    // Finding no locked food means the pick had no usable one left to lock. At level 1, with 4
    // foods, the picks lock 3, 2, 1 and 0 foods, so the fourth plating ends the job.
    bool anyLocked = false;
    for (int k = 0; k < m_strip.count(); ++k) {
        Sprite* item = m_strip.item(k);
        if (item->getColor() != item_strip::kLocked) continue;
        item->setColor(item_strip::kUsable);
        anyLocked = true;
    }
    if (!anyLocked) endJob();
}
