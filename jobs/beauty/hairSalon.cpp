#include "jobs/beauty/hairSalon.h"

#include <algorithm>

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/animation.h"
#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "jobs/beauty/BeautyToolPanel.h"
#include "jobs/beauty/HairStyleTable.h"
#include "shell/CongratulationPopup.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"

using namespace engine;
using namespace hair_salon;

namespace {

constexpr const char* kFirstHairImage = "HV_Straight_Hair_1.png";
constexpr int kPoolZFront = hairSalon::kFrontHairZOrder;
constexpr int kPoolZBack = hairSalon::kBackHairZOrder;
// The batches only hold the pools' textures; they draw nothing.
constexpr int kBatchCapacity = 29;
constexpr int kTowelZOrder = 15;
constexpr int kParticleZOrder = 9;
constexpr int kCornerZOrder = 100;
constexpr std::uint8_t kLeaving = 254;

constexpr float kButtonBounceSeconds = 0.2f;
constexpr float kDonePulseSeconds = 0.3f;
// The foam swells from nothing, then pulses.
constexpr float kFoamSwellSeconds = 0.2f;
constexpr float kFoamPulseScale = 0.9f;
// A drop forms, falls away and forms again after a pause.
constexpr float kDropFormSeconds = 0.3f;
constexpr float kDropFallSeconds = 0.1f;
constexpr float kSquintFrameSeconds = 0.1f;
constexpr float kLipPulseSeconds = 0.1f;
constexpr float kLipPulseScaleY = 0.9f;

// A random fraction in [0, 1].
float randomFraction() { return float(double(engine::arc4random()) / 4294967295.0); }

}  // namespace

Scene* hairSalon::createScene() { return createSceneWith<hairSalon>(); }

hairSalon* hairSalon::create() { return createLayer<hairSalon>(); }

hairSalon::~hairSalon() {
    for (std::vector<Sprite*>* list : {&panelTools, &backDropPool, &frontDropPool, &backFoamPool, &frontFoamPool,
                                       &backHair, &frontHair, &girlParts}) {
        for (Sprite* sprite : *list) sprite->release();
        list->clear();
    }
}

// ---- The set-up.

void hairSalon::buildJob() {
    girl = GirlCharacter::drawLook();
    // The pacer carries the delays that pace the tools' sounds; it has no image.
    m_soundPacer = Sprite::create();
    addChild(m_soundPacer, 0);
    m_background = createSprite(this, "HSM_bg.jpg", layout::screenCentre(), 0, 1, 1);
    createCharacter();
    setHair();
    setHairStyle();
    createPools();
    m_towel = createSprite(this, "Spa_Towel_Use.png", kParkPoint, kTowelZOrder, 1, 1);
    createParticleSystems();
    createPanel();
}

void hairSalon::firstStep() {
    m_doneButton = createSprite(this, "setting_Done.png", Point(155 - iphoneShift, layout::byOrientation(713.f, 969.f)),
                                kCornerZOrder, 1, 1);
    // Not seen, and its box holds no point, until the finish.
    m_doneButton->setScale(0);
    colorIndex = 0;
    frontFoamCount = backFoamCount = frontDropCount = backDropCount = 0;
    isToolInUse = false;
    selectedTool = 0;
    currentPanel = 0;
    setPanel(1);
    scheduleUpdate();
}

void hairSalon::createParticleSystems() {
    const auto load = [this](const char* file) {
        ParticleSystem* system = ParticleSystem::create(file);
        addChild(system, kParticleZOrder);
        return system;
    };
    m_showerParticles = load("ShowerTool.plist");
    m_showerParticles->setRotation(-45);
    m_steamParticles = load("DryerParticle.plist");
    m_steamParticles->setRotation(-90);
    m_blowerParticles = load("DryerParticle.plist");
    m_blowerParticles->setGravity(Point(-1000, 0));
    m_blowerParticles->setPosVar(Point(0, 100));
    m_otherToolParticles = load("hairSalonOtherTool.plist");
    m_otherToolParticles->setScale(0.5f);
    constexpr Color4F kOpaqueWhite{1, 1, 1, 1};
    m_otherToolParticles->setStartColor(kOpaqueWhite);
    m_otherToolParticles->setStartColorVar(kOpaqueWhite);
    m_otherToolParticles->setEndColor(kOpaqueWhite);
    m_otherToolParticles->setEndColorVar(kOpaqueWhite);
    m_otherToolParticles->setTotalParticles(150);
    // Silent until a tool start restarts them.
    for (ParticleSystem* system : {m_showerParticles, m_steamParticles, m_blowerParticles, m_otherToolParticles})
        system->stopSystem();
}

// ---- The girl.

void hairSalon::createCharacter() {
    girlLayer = Layer::create();
    addChild(girlLayer, kGirlZOrder);
    m_character.build(girlLayer, GirlCharacter::Host::Salon, girl);
    for (GirlCharacter::Part part : {GirlCharacter::Part::Body, GirlCharacter::Part::EyeWhites,
                                     GirlCharacter::Part::Irises, GirlCharacter::Part::Face,
                                     GirlCharacter::Part::EyeLayer, GirlCharacter::Part::Lips}) {
        Sprite* sprite = m_character.part(part);
        sprite->retain();
        girlParts.push_back(sprite);
    }
    irisBasePos = m_character.irisBase();
    // Created last, so it draws over every part while the squint shows it.
    Sprite* eye = m_character.eyeLayer();
    m_squintEyelid = createSprite(girlLayer, GirlCharacter::eyeFrameImage(girl, 4), eye->getPosition(), 0, 1, 1);
    m_squintEyelid->setVisible(false);
    startEyeBlink();
}

void hairSalon::startEyeBlink() { m_character.startEyeBlink(); }
void hairSalon::startEyeBlinkFromStop() { m_character.startEyeBlinkFromStop(); }
void hairSalon::stopEyeBlink(bool hold) { m_character.stopEyeBlink(hold); }

void hairSalon::LipAction(int mode) {
    Sprite* lips = m_character.part(GirlCharacter::Part::Lips);
    Sprite* eye = m_character.eyeLayer();
    lips->stopAllActions();
    m_squintEyelid->stopAllActions();
    lips->setScale(1.0f);
    eye->setVisible(true);
    m_squintEyelid->setVisible(false);
    if (mode != 2) return;
    eye->setVisible(false);
    m_squintEyelid->setVisible(true);
    m_squintEyelid->runAction(RepeatForever::create(Animate::create(Animation::create(
        {GirlCharacter::eyeFrameImage(girl, 3), GirlCharacter::eyeFrameImage(girl, 2)}, kSquintFrameSeconds))));
    lips->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(kLipPulseSeconds, 1.0f, kLipPulseScaleY),
                                                           ScaleTo::create(kLipPulseSeconds, 1.0f, 1.0f))));
}

// ---- The hair.

void hairSalon::setHair() {
    const auto plant = [this](std::vector<Sprite*>& list, const Point& root, int zOrder) {
        Sprite* piece = createSprite(this, kFirstHairImage, root, unsigned(zOrder), 1, 1);
        list.push_back(piece);
        piece->retain();
        piece->setAnchorPoint(kHairAnchor);
        piece->setTag(kStraightTag);
        piece->setColor(kNaturalHairColor);
    };
    for (const Point& root : posFrontHair) plant(frontHair, root, kFrontHairZOrder);
    for (const Point& root : posBackHair) plant(backHair, root, kBackHairZOrder);
}

const char* hairSalon::getHairName(int tag) {
    switch (tag) {
        case kStraightTag: return "HV_Straight_Hair_%d.png";
        case kCurlTag: return "HV_Curl_Hair_%d.png";
        case kSoftCurlTag: return "HV_Soft_Curl_Hair_%d.png";
        default: return "";
    }
}

std::string hairSalon::hairImage(int tag, int frame) {
    std::string name = getHairName(tag);
    const std::size_t at = name.find("%d");
    if (at == std::string::npos) return {};
    return name.replace(at, 2, std::to_string(frame));
}

void hairSalon::setHairStyle() {
    using namespace hair_style_table;
    // Girl 1 and 2 have their own styles; any other look wears style 3.
    const HairStyle& style = HairStyleTable[std::size_t(girl == 1 ? 0 : girl == 2 ? 1 : 2)];
    const auto apply = [](const auto& rows, const std::vector<Sprite*>& pieces) {
        // Rows and pieces are matched by index; a piece without a row keeps its state.
        const std::size_t n = std::min(rows.size(), pieces.size());
        for (std::size_t i = 0; i < n; ++i) {
            const HairStyleRow& row = rows[i];
            Sprite* piece = pieces[i];
            piece->setRotation(row.HairRotation);
            piece->setScaleX(row.HairScaleX);
            piece->setScaleY(row.HairScaleY);
            piece->setOpacity(std::uint8_t(row.HairOpacity));
            piece->setTag(row.HairTag);
            piece->setColor(row.HairColor);
            const std::string image = hairImage(piece->getTag(), 1);
            if (!image.empty()) piece->setTexture(image);
        }
    };
    apply(style.front, frontHair);
    apply(style.back, backHair);
}

// ---- The tool panel.

void hairSalon::createPanel() {
    m_level = readLevel();
    BeautyToolPanel panel(this);
    int page = 0;
    float frameY = -1;
    Sprite* frame = nullptr;
    for (const PanelTool& tool : kPanelTools) {
        if (tool.page != page) {
            panel.addPage();
            page = tool.page;
            frame = nullptr;
        }
        if (!frame || tool.frameY != frameY) {
            frame = panel.addSlot(tool.frameY);
            frameY = tool.frameY;
        }
        Sprite* sprite = BeautyToolPanel::addTool(frame, tool.image, Point(tool.xInFrame, kToolYInFrame));
        sprite->retain();
        panelTools.push_back(sprite);
        if (m_level < tool.opensAt) sprite->setOpacity(kLockedOpacity);
    }
    panel.createPager();
    for (int id = kFirstBottle; id < kToolCount; ++id) {
        Sprite* bottle = panelTools[std::size_t(id)];
        colorIndex = id - kLastPlainTool;
        bottle->setColor(getHairColor());
        // The cap keeps its own colour and opacity: neither passes from the bottle to it.
        const Size size = bottle->getContentSize();
        createSprite(bottle, kBottleCapImage, Point(size.width / 2, size.height / 2), 0, 1, 1);
    }
}

Color3B hairSalon::getHairColor() const {
    if (colorIndex < 1 || colorIndex > kColorCount) return kOutOfTableColor;
    return kHairColors[std::size_t(colorIndex - 1)];
}

void hairSalon::setPanel(int page) {
    if (page == currentPanel) return;
    currentPanel = page;
    for (Sprite* tool : panelTools) {
        tool->stopAllActions();
        tool->setScale(1.0f);
    }
    emptyPool(frontFoamPool, frontFoamCount, frontHair, false);
    emptyPool(backFoamPool, backFoamCount, backHair, false);
    emptyPool(frontDropPool, frontDropCount, frontHair, true);
    emptyPool(backDropPool, backDropCount, backHair, true);
    colorIndex = 0;
    frontFoamCount = backFoamCount = frontDropCount = backDropCount = 0;
    selectedTool = kNoTool;
}

// ---- The pools.

void hairSalon::createPools() {
    m_foamBatch = SpriteBatchNode::create("HV_Bubble.png");
    m_dropBatch = SpriteBatchNode::create("waterDrop.png");
    addChild(m_foamBatch);
    addChild(m_dropBatch);
    for (auto* pool : {&frontFoamPool, &backFoamPool, &frontDropPool, &backDropPool}) pool->reserve(kPoolSize);
    const auto park = [this](std::vector<Sprite*>& pool, SpriteBatchNode* batch, int zOrder, bool isDrop) {
        Sprite* sprite = Sprite::createWithTexture(batch->getTexture());
        addChild(sprite, zOrder);
        sprite->setPosition(kParkPoint);
        // A drop hangs from its point.
        if (isDrop) sprite->setAnchorPoint(Point(0.5f, 1.0f));
        pool.push_back(sprite);
        sprite->retain();
    };
    // Created after the hair, so that at equal z-order foam and drops draw over the pieces.
    for (int i = 0; i < kPoolSize; ++i) {
        park(frontFoamPool, m_foamBatch, kPoolZFront, false);
        park(backFoamPool, m_foamBatch, kPoolZBack, false);
        park(frontDropPool, m_dropBatch, kPoolZFront, true);
        park(backDropPool, m_dropBatch, kPoolZBack, true);
    }
}

void hairSalon::clearWetMark(Sprite* piece) {
    if (piece->getRotation() == kWetRotation) piece->setRotation(kDryRotation);
}

void hairSalon::emptyPool(std::vector<Sprite*>& pool, int& count, const std::vector<Sprite*>& pieces, bool isDrop) {
    // The bound is the count before the first removal; each removal takes the last entry.
    for (int i = count - 1; i >= 0; --i) {
        const std::size_t piece = std::size_t(pool[std::size_t(i)]->getTag() % kPoolTagBase);
        if (piece < pieces.size()) clearWetMark(pieces[piece]);
        removeEntry(pool, count, i, isDrop);
    }
}

void hairSalon::addFoam(std::vector<Sprite*>& pool, int& count, const Point& point, int piece) {
    if (count >= int(pool.size())) return;
    Sprite* foam = pool[std::size_t(count)];
    // A parked foam may still pulse.
    foam->stopAllActions();
    foam->setScale(0);
    foam->setTag(piece + kPoolTagBase);
    foam->setPosition(point);
    foam->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(kFoamSwellSeconds, 1.0f), ScaleTo::create(kFoamSwellSeconds, kFoamPulseScale))));
    ++count;
}

void hairSalon::addDrop(std::vector<Sprite*>& pool, int& count, const Point& point, int piece) {
    if (count >= int(pool.size())) return;
    Sprite* drop = pool[std::size_t(count)];
    drop->setScale(0);
    drop->setTag(piece + kPoolTagBase);
    drop->setPosition(point);
    // The shower's drops are big, the steamer's small; both pause 0.5 to 0.8 s between drops.
    const float r1 = randomFraction();
    const float peak = toolFlags.shower ? 0.4f + 0.15f * r1 : 0.1f + 0.1f * r1;
    const float pause = 0.5f + 0.3f * randomFraction();
    drop->runAction(RepeatForever::create(Sequence::create(
        ScaleTo::create(kDropFormSeconds, peak), ScaleTo::create(kDropFallSeconds, 0.0f), DelayTime::create(pause))));
    ++count;
}

void hairSalon::removeEntry(std::vector<Sprite*>& pool, int& count, int slot, bool isDrop) {
    if (count < 1 || slot < 0 || slot >= count) return;
    Sprite* last = pool[std::size_t(count - 1)];
    Point carriedPosition = last->getPosition();
    int carriedTag = last->getTag();
    if (isDrop) last->stopAllActions();
    last->setPosition(kParkPoint);
    last->setTag(kReleasedPoolTag);
    --count;
    // The animations stay with the sprites; only places and tags move down.
    for (int k = count - 1; k >= slot; --k) {
        Sprite* sprite = pool[std::size_t(k)];
        const Point position = sprite->getPosition();
        const int tag = sprite->getTag();
        sprite->setPosition(carriedPosition);
        sprite->setTag(carriedTag);
        carriedPosition = position;
        carriedTag = tag;
    }
}

void hairSalon::addShmpooBubbleFront(const Point& point, int piece) { addFoam(frontFoamPool, frontFoamCount, point, piece); }
void hairSalon::addShmpooBubbleBack(const Point& point, int piece) { addFoam(backFoamPool, backFoamCount, point, piece); }
void hairSalon::addShowerDropFront(const Point& point, int piece) { addDrop(frontDropPool, frontDropCount, point, piece); }
void hairSalon::addShowerDropBack(const Point& point, int piece) { addDrop(backDropPool, backDropCount, point, piece); }
void hairSalon::removeShmpooBubbleFront(int slot) { removeEntry(frontFoamPool, frontFoamCount, slot, false); }
void hairSalon::removeShmpooBubbleBack(int slot) { removeEntry(backFoamPool, backFoamCount, slot, false); }
void hairSalon::removeShowerDropFront(int slot) { removeEntry(frontDropPool, frontDropCount, slot, true); }
void hairSalon::removeShowerDropBack(int slot) { removeEntry(backDropPool, backDropCount, slot, true); }

// ---- Play.

void hairSalon::jobTouchBegan(const Point& point) {
    // Before the finish the Done button has scale 0: its box holds no point, so a touch there
    // goes on to the tools.
    if (m_doneButton->getBoundingBox().containsPoint(point)) {
        pressDone();
        return;
    }
}

void hairSalon::pressDone() {
    setPanel(kDonePage);
    TapButton();
    m_homeButton->setOpacity(kLeaving);
    m_doneButton->stopAllActions();
    m_doneButton->runAction(Sequence::create(ScaleTo::create(kButtonBounceSeconds, 0.9f),
                                             ScaleTo::create(kButtonBounceSeconds, 1.0f), CallFunc::create([this] {
                                                 if (CongratulationPopup* popup = createLayer<CongratulationPopup>())
                                                     addChild(popup, kPopupZOrder);
                                             })));
}

void hairSalon::checkViewDone() {
    int open = 0;
    for (std::size_t id = 0; id < panelTools.size(); ++id) {
        if (panelTools[id]->getOpacity() != kOpenOpacity) continue;
        ++open;
        // The open bottles count once together.
        if (int(id) > kLastPlainTool) break;
    }
    int used = 0;
    for (const std::uint8_t slot : usedSlots) used += slot;
    if (used != open) return;
    usedSlots[kFinishLatch] = 1;
    if (m_doneButton->getNumberOfRunningActions() > 0) return;
    setParticle(this, layout::screenCentre(), true);
    m_doneButton->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(kDonePulseSeconds, 1.0f), ScaleTo::create(kDonePulseSeconds, 0.9f))));
}

void hairSalon::update(float /*dt*/) {
    // The tools' blocks join here; with no tool flag set a frame does nothing.
}
