/*
 * Runs the hair salon: a touch on the panel picks a tool, a touch elsewhere starts it by raising a
 * flag in toolFlags, and update() then works that tool on the hair in each frame until the lift
 * clears the flags. The hair keeps its state in its sprites: scale Y is the length, the tag the
 * style, the colour the dye, and one special rotation means wet. Foam and drops come from four
 * fixed pools, live up to their count, with their piece's index in the tag. buildJob() must come
 * before firstStep(), which opens the first panel and starts the frames.
 */
#include "jobs/beauty/hairSalon.h"

#include <algorithm>
#include <cmath>

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/animation.h"
#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/runtime.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "jobs/beauty/BeautyToolPanel.h"
#include "jobs/beauty/HairStyleTable.h"
#include "shell/globals.h"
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

// The picked tool pulses.
constexpr float kPickPulseSeconds = 0.3f;
constexpr float kPickPulseScale = 0.8f;
constexpr int kPuffZOrder = 10;
// The comb grabs pieces whose box meets this circle around the finger and whose centre line
// lies within the band; while combing, a grabbed piece follows inside the wider band.
constexpr float kCombReach = 50.0f;
constexpr float kCombGrabBand = 20.0f;
constexpr float kCombFollowBand = 40.0f;
constexpr float kTowelReach = 50.0f;
constexpr float kSnapStep = 50.0f;
constexpr float kShowerDropStep = 150.0f;
constexpr float kFlutterFrameSeconds = 0.1f;
constexpr float kCutOffFallSeconds = 3.0f;

}  // namespace

Scene* hairSalon::createScene() { return createSceneWith<hairSalon>(); }

hairSalon* hairSalon::create() { return createLayer<hairSalon>(); }

// Gives back the retain() taken when each of these sprites went into its list, in
// createCharacter(), setHair(), createPools() and createPanel(). A sprite added to one of the
// lists without a retain would be released once too often here.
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
    // setPanel() returns at once for the page that is already open, so the 0 here is what lets
    // setPanel(1) do its work, which includes setting selectedTool to kNoTool.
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
    // The same particle file as the steam, turned into a jet: a strong pull to the left and a
    // source spread over 100 to either side vertically.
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
    // Any mode first puts back the resting face. Lips stopped in mid pulse would keep a scale Y
    // between 0.9 and 1, and a second call with mode 2 would stack another endless pulse on the
    // first.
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
    // A piece's place in its list is its identity from here on: the style rows, the pool tags and
    // the grab lists all refer to it by index, so the lists must not be reordered.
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

// Puts the frame number in place of %d: kCurlTag and frame 2 give HV_Curl_Hair_2.png. A name
// without %d yields an empty string, which setHairStyle() checks before it changes the picture.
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
    // Walks the table once and opens a page or a slot wherever the page or the frame height
    // changes, so rows of one page, and rows sharing a frame, must stand next to each other. The
    // index in panelTools becomes the tool id that selectedTool and the switch in startTool() use.
    int page = 0;
    float frameY = -1;
    Sprite* frame = nullptr;
    for (const PanelTool& tool : kPanelTools) {
        if (tool.page != page) {
            panel.addPage();
            page = tool.page;
            // A new page needs a new frame even when its first tool has the same frame height as
            // the last one before it.
            frame = nullptr;
        }
        if (!frame || tool.frameY != frameY) {
            frame = panel.addSlot(tool.frameY);
            frameY = tool.frameY;
        }
        Sprite* sprite = BeautyToolPanel::addTool(frame, tool.image, Point(tool.xInFrame, kToolYInFrame));
        sprite->retain();
        panelTools.push_back(sprite);
        // A dimmed tool is refused by pick() and left out of the open tools in checkViewDone(), so
        // the opacity alone carries the lock.
        if (m_level < tool.opensAt) sprite->setOpacity(kLockedOpacity);
    }
    panel.createPager();
    for (int id = kFirstBottle; id < kToolCount; ++id) {
        Sprite* bottle = panelTools[std::size_t(id)];
        // getHairColor() reads its index from this field, so the field serves as the argument
        // here. It is left at the last bottle until firstStep() sets it back to 0.
        colorIndex = id - kLastPlainTool;
        bottle->setColor(getHairColor());
        // The cap keeps its own colour and opacity: neither passes from the bottle to it.
        const Size size = bottle->getContentSize();
        createSprite(bottle, kBottleCapImage, Point(size.width / 2, size.height / 2), 0, 1, 1);
    }
}

Color3B hairSalon::getHairColor() const {
    // The index counts from 1: 1 reads kHairColors[0] and kColorCount the last entry. 0 means no
    // bottle and, like any other value outside the table, gives kOutOfTableColor.
    if (colorIndex < 1 || colorIndex > kColorCount) return kOutOfTableColor;
    return kHairColors[std::size_t(colorIndex - 1)];
}

// Clears the scene for a page: no tool pulses or stays selected, the pools are empty, and the
// pieces that carried foam or drops lose their wet marks. Cuts, colours and styles stay on the
// hair.
void hairSalon::setPanel(int page) {
    if (page == currentPanel) return;
    currentPanel = page;
    for (Sprite* tool : panelTools) {
        // pick() refuses a tool with a running action, so a pulse left on would lock the tool out.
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

// The wet mark is a rotation value, compared exactly, which works because showerBlock() sets the
// same constant. A piece that the comb or the blower has turned since then holds another angle,
// has lost its mark and is left as it is.
void hairSalon::clearWetMark(Sprite* piece) {
    if (piece->getRotation() == kWetRotation) piece->setRotation(kDryRotation);
}

void hairSalon::emptyPool(std::vector<Sprite*>& pool, int& count, const std::vector<Sprite*>& pieces, bool isDrop) {
    // The bound is the count before the first removal; each removal takes the last entry.
    for (int i = count - 1; i >= 0; --i) {
        // The tag is the piece's index plus kPoolTagBase, so the remainder is the index again, as
        // long as a layer has fewer pieces than kPoolTagBase.
        const std::size_t piece = std::size_t(pool[std::size_t(i)]->getTag() % kPoolTagBase);
        if (piece < pieces.size()) clearWetMark(pieces[piece]);
        removeEntry(pool, count, i, isDrop);
    }
}

void hairSalon::addFoam(std::vector<Sprite*>& pool, int& count, const Point& point, int piece) {
    // Entries below count are in use, so pool[count] is the first free one. With the pool full the
    // call does nothing, and the foam already on the hair stays.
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
    // No stop is needed here, unlike in addFoam(): removeEntry() stops a drop's loop as it parks
    // the drop.
    drop->setScale(0);
    drop->setTag(piece + kPoolTagBase);
    drop->setPosition(point);
    // The shower's drops are big, the steamer's small; both pause 0.5 to 0.8 s between drops.
    const float r1 = randomFraction();
    // toolFlags tells which tool the drop comes from: a peak of 0.4 to 0.55 under the shower, 0.1
    // to 0.2 otherwise.
    const float peak = toolFlags.shower ? 0.4f + 0.15f * r1 : 0.1f + 0.1f * r1;
    const float pause = 0.5f + 0.3f * randomFraction();
    drop->runAction(RepeatForever::create(Sequence::create(
        ScaleTo::create(kDropFormSeconds, peak), ScaleTo::create(kDropFallSeconds, 0.0f), DelayTime::create(pause))));
    ++count;
}

// Takes one entry out and closes the gap from the top down, which keeps the order. With A B C D
// and slot 1, D's sprite is parked, the third sprite takes D's place and tag and the second takes
// C's, leaving A C D. Callers that remove several go from the highest slot to the lowest, so the
// shift touches only entries they have already looked at.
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

Rect hairSalon::panelRect() const {
    return Rect(-iphoneShift, 0, iphoneShift + BeautyToolPanel::kColumnWidth, layout::byOrientation(768.0f, 1024.0f));
}

void hairSalon::jobTouchBegan(const Point& point) {
    // Before the finish the Done button has scale 0: its box holds no point, so a touch there
    // goes on to the tools.
    if (m_doneButton->getBoundingBox().containsPoint(point)) {
        pressDone();
    } else if (!pick(point) && selectedTool != kNoTool && !panelRect().containsPoint(point)) {
        startTool(point);
    }
    // Comes after startTool(), which raises the comb flag in this same touch. Pieces are grabbed
    // once, here, and the moves after it comb those pieces and no others.
    if (toolFlags.comb) grabHair(point);
}

bool hairSalon::pick(const Point& finger) {
    for (std::size_t id = 0; id < panelTools.size(); ++id) {
        Sprite* tool = panelTools[id];
        // A pulsing (already picked) or locked tool is not picked again.
        if (!BeautyToolPanel::hits(tool, this, finger) || tool->getNumberOfRunningActions() > 0 ||
            tool->getOpacity() != kOpenOpacity)
            continue;
        isToolInUse = true;
        TapItem();
        for (Sprite* other : panelTools) {
            other->stopAllActions();
            other->setScale(1.0f);
        }
        tool->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(kPickPulseSeconds, kPickPulseScale), ScaleTo::create(kPickPulseSeconds, 1.0f))));
        selectedTool = int(id);
        return true;
    }
    return false;
}

void hairSalon::restartParticles(ParticleSystem* system, const Point& finger) {
    system->resetSystem();
    system->setPosition(finger);
}

void hairSalon::startLoop(const char* sound) {
    // The effect SFX held before is not stopped: every lift stops the one in SFX.
    SFX = runtime().audio().playEffect(sound, true, 1.0f, 0.0f, 1.0f);
}

// Raises the one flag that toolFeedback() and update() go by and sets up the tool's sound,
// particles and face. Which tool runs is fixed until the lift, when onTouchEnded() clears the flag
// and stops the effects.
void hairSalon::startTool(const Point& finger) {
    isToolInUse = true;
    // The first move of this use plays its sound at once.
    m_soundPacer->stopAllActions();
    const auto otherTool = [this, &finger] {
        m_otherToolParticles->setDuration(ParticleSystem::kDurationInfinity);
        restartParticles(m_otherToolParticles, finger);
    };
    switch (selectedTool) {
        case kShampoo:
            toolFlags.shampoo = true;
            LipAction(0);
            stopEyeBlink(true);
            break;
        case kShower:
            toolFlags.shower = true;
            LipAction(0);
            stopEyeBlink(true);
            restartParticles(m_showerParticles, finger);
            startLoop("shower.mp3");
            break;
        case kTowel: toolFlags.towel = true; break;
        case kSteamer:
            toolFlags.steamer = true;
            restartParticles(m_steamParticles, finger);
            startLoop("steam machine.mp3");
            break;
        case kBlowerPage2:
        case kBlowerPage4:
            toolFlags.blower = true;
            LipAction(2);
            stopEyeBlink(true);
            if (selectedTool == kBlowerPage2) {
                // The page-2 blower blows every drop away; the foam stays.
                for (int slot = frontDropCount - 1; slot >= 0; --slot) removeShowerDropFront(slot);
                for (int slot = backDropCount - 1; slot >= 0; --slot) removeShowerDropBack(slot);
            }
            restartParticles(m_blowerParticles, finger);
            startLoop("Blower.mp3");
            break;
        case kScissor:
            toolFlags.scissor = true;
            stopEyeBlink(true);
            break;
        case kTrimmer:
            toolFlags.trimmer = true;
            stopEyeBlink(true);
            startLoop("Trimmer.mp3");
            break;
        case kRazor:
            toolFlags.razor = true;
            stopEyeBlink(true);
            break;
        case kHairGrower:
        case kComb:
        case kCurler:
        case kStraightener:
        case kSoftCurler: {
            bool ToolFlags::*const flag = selectedTool == kHairGrower ? &ToolFlags::hairGrower
                                          : selectedTool == kComb     ? &ToolFlags::comb
                                          : selectedTool == kCurler   ? &ToolFlags::curler
                                          : selectedTool == kSoftCurler ? &ToolFlags::softCurler
                                                                        : &ToolFlags::straightener;
            toolFlags.*flag = true;
            otherTool();
            break;
        }
        default:
            if (selectedTool < kFirstBottle || selectedTool >= kToolCount) break;
            toolFlags.colour = true;
            otherTool();
            colorIndex = selectedTool - kLastPlainTool;
            break;
    }
}

void hairSalon::grabHair(const Point& finger) {
    // An entry packs two numbers into a Point: x is the piece's index, y its rotation at the
    // moment of the grab. combBlock() measures the swing against that first angle.
    const auto grab = [this, &finger](const std::vector<Sprite*>& pieces, std::vector<Point>& grabbed) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            Sprite* piece = pieces[i];
            if (!piece->getBoundingBox().intersectsCircle(finger, kCombReach) || double(piece->getScaleY()) < 0.2) continue;
            isToolInUse = true;
            const Point local = inPiece(piece, finger);
            if (std::fabs(local.x - piece->getContentSize().width / 2) < kCombGrabBand)
                grabbed.emplace_back(float(i), piece->getRotation());
        }
    };
    grab(frontHair, frontGrabList);
    grab(backHair, backGrabList);
}

void hairSalon::onTouchMoved(Touch* touch, Event* event) {
    JobScene::onTouchMoved(touch, event);
    const Point finger = m_touchPoint;
    m_character.followFinger(finger);
    // A tool counts as used once the finger moves outside the panel with it, whether or not it has
    // touched any hair.
    if (!panelRect().containsPoint(finger) && selectedTool != kNoTool) markUsedSlot();
    toolFeedback(finger);
}

void hairSalon::markUsedSlot() {
    // A bottle in use marks its row's slot; one dragged out of the panel in the touch that
    // picked it (no colour flag yet) marks the slot of its own id.
    if (toolFlags.colour)
        usedSlots[std::size_t(kLastPlainTool + bottleRow(selectedTool))] = 1;
    else if (selectedTool >= 0 && selectedTool < kUsedSlotCount)
        usedSlots[std::size_t(selectedTool)] = 1;
}

// The pacer's delay is the timer: while it runs, further calls are dropped, not queued. At a pace
// of 0.5 a steady rub sounds about twice a second.
void hairSalon::playPaced(const char* sound, float pace) {
    if (m_soundPacer->getNumberOfRunningActions() > 0) return;
    m_soundPacer->runAction(DelayTime::create(pace));
    playSFX(sound);
}

// Sound and particles follow the moves, while the work on the hair is done by update() in each
// frame. A finger held still goes on working but gets no new paced sound.
void hairSalon::toolFeedback(const Point& finger) {
    const ToolFlags& f = toolFlags;
    const bool otherTool = f.hairGrower || f.comb || f.curler || f.straightener || f.softCurler || f.colour;
    if (f.shampoo) {
        addFoamPuff(finger);
        playPaced("rubSound_3.mp3", 0.5f);
    } else if (f.shower) {
        m_showerParticles->setPosition(finger);
    } else if (f.towel) {
        m_towel->setPosition(finger);
        playPaced("towel RUB.mp3", 0.75f);
    } else if (f.steamer) {
        m_steamParticles->setPosition(finger);
    } else if (f.blower) {
        m_blowerParticles->setPosition(finger);
    } else if (f.scissor) {
        playPaced("scissor cut.mp3", 0.55f);
    } else if (f.trimmer) {
        // The trimmer's loop is its sound; nothing follows the finger.
    } else if (f.razor) {
        playPaced("razer.mp3", 0.5f);
    } else if (otherTool) {
        m_otherToolParticles->setPosition(finger);
        if (f.hairGrower)
            playPaced("rubSound_3.mp3", 0.5f);
        else if (f.comb)
            playPaced("towel RUB.mp3", 0.75f);
        else if (f.colour)
            playPaced("EyeBlackRemover.mp3", 1.75f);
        else
            playPaced("HairStraightnerCurler.mp3", 1.45f);
    }
}

void hairSalon::addFoamPuff(const Point& finger) {
    Sprite* puff = Sprite::createWithTexture(m_foamBatch->getTexture());
    addChild(puff, kPuffZOrder);
    puff->setPosition(finger);
    puff->setScale(0.3f + 0.2f * randomFraction());
    const float life = 1.0f + randomUnit();
    std::vector<Action*> drift;
    // The four shares add up to 1, so the drift and the shrinking to nothing end together, just
    // before the puff is removed.
    for (const float share : {0.4f, 0.3f, 0.2f, 0.1f}) {
        const float dx = randomUnit() * 100 - 50;
        const float dy = randomUnit() * 100 - 50;
        drift.push_back(MoveBy::create(share * life, Point(dx, dy)));
    }
    puff->runAction(Sequence::create(Spawn::create(ScaleTo::create(life, 0.0f), Sequence::create(drift)),
                                     RemoveSelf::create()));
}

void hairSalon::onTouchEnded(Touch* touch, Event* event) {
    JobScene::onTouchEnded(touch, event);
    isToolInUse = false;
    m_character.returnIrises();
    runtime().audio().stopEffect(SFX);
    if (isBlinkStopped()) startEyeBlinkFromStop();
    LipAction(0);
    for (ParticleSystem* system : {m_showerParticles, m_steamParticles, m_blowerParticles, m_otherToolParticles})
        system->stopSystem();
    m_towel->setPosition(kParkPoint);
    checkViewDone();
    toolFlags = {};
    frontGrabList.clear();
    backGrabList.clear();
}

void hairSalon::pressDone() {
    setPanel(kDonePage);
    TapButton();
    m_homeButton->setOpacity(kLeaving);
    m_doneButton->stopAllActions();
    m_doneButton->runAction(Sequence::create(ScaleTo::create(kButtonBounceSeconds, 0.9f),
                                             ScaleTo::create(kButtonBounceSeconds, 1.0f),
                                             CallFunc::create([this] { addCongratulationPopup(); })));
}

// Finishes the job when the number of open tools equals the number of marked slots. With five
// plain tools and some bottles open, the count is 6. The bottles must come after the plain tools
// in panelTools, as the count ends at the first open bottle.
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
    // The latch lies in the same array and adds 1 to the sum. If 6 of 6 were used, the next lift
    // counts 7 against 6, so the finish is not announced again.
    usedSlots[kFinishLatch] = 1;
    if (m_doneButton->getNumberOfRunningActions() > 0) return;
    setParticle(this, layout::screenCentre(), true);
    // The pulse also grows the button from scale 0, which gives its box an area and makes it
    // touchable.
    m_doneButton->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(kDonePulseSeconds, 1.0f), ScaleTo::create(kDonePulseSeconds, 0.9f))));
}

// ---- The tools at work.

void hairSalon::update(float /*dt*/) {
    // Every step is per frame: the 60 frames a second set the pace.
    const Point f = m_touchPoint;
    // The first raised flag in this chain decides, and without a flag the frame does nothing. The
    // work repeats in each frame even under a resting finger, so a block must either stop itself
    // or give the same result when repeated.
    const ToolFlags& t = toolFlags;
    if (t.towel) towelBlock(f);
    else if (t.shampoo) shampooBlock(f);
    else if (t.shower) showerBlock(f);
    else if (t.comb) combBlock(f);
    else if (t.blower) blowerBlock(f);
    else if (t.hairGrower) hairGrowerBlock(f);
    else if (t.scissor) cutBlock(f, Cutter::Scissor);
    else if (t.trimmer) cutBlock(f, Cutter::Trimmer);
    else if (t.razor) cutBlock(f, Cutter::Razor);
    else if (t.straightener) styleBlock(f, kStraightTag);
    else if (t.curler) styleBlock(f, kCurlTag);
    else if (t.softCurler) styleBlock(f, kSoftCurlTag);
    else if (t.colour) colourBlock(f);
    else if (t.steamer) steamerBlock(f);
}

// Gives the finger in the piece's own space, before scaling and turning: x runs across the strand
// and y along it. Limits compared with such a value shrink with the piece, so on a piece with
// scale X 0.5 a limit of 20 reaches 10 in the layer.
Point hairSalon::inPiece(const Sprite* piece, const Point& f) const {
    return piece->convertToNodeSpace(convertToWorldSpace(f));
}

Point hairSalon::onPiece(const Sprite* piece, const Point& local) const {
    return convertToNodeSpace(piece->convertToWorldSpace(local));
}

// Moves a height along the piece to the nearer of the two grid points around it, so foam and drops
// settle in even steps. On an even, upright piece 200 high the grid is 10, 60, 110, 160 and 200,
// and 90 goes to 110. Odd pieces start at 30, which staggers the rows between neighbours. A height
// below the start or past the end gives the start.
float hairSalon::snapAlong(const Sprite* piece, int index, float y) {
    const float h = piece->getContentSize().height;
    const float rotation = piece->getRotation();
    // A piece that hangs downward starts its grid at its root.
    const float start = rotation > 90.0f && rotation < 270.0f ? 0.0f : (index % 2 == 0 ? 10.0f : 30.0f);
    if (y >= h) return start;
    for (float a = start, b = start + kSnapStep; a <= b; a += kSnapStep, b = std::min(a + kSnapStep, h)) {
        if (a < y && y < b) return std::fabs(y - a) < std::fabs(y - b) ? a : b;
    }
    return start;
}

void hairSalon::removeFrom(bool front, bool drops, int slot) {
    if (drops)
        front ? removeShowerDropFront(slot) : removeShowerDropBack(slot);
    else
        front ? removeShmpooBubbleFront(slot) : removeShmpooBubbleBack(slot);
}

namespace {

Rect squareAround(const Point& p, float side) { return Rect(p.x - side / 2, p.y - side / 2, side, side); }

float distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Compared in double: a scale stored as 0.2f is slightly above 0.2, so a piece at exactly that
// length is not short.
bool isShort(const Sprite* piece) { return double(piece->getScaleY()) < 0.2; }

float lateral(const Sprite* piece, const Point& local) { return std::fabs(local.x - piece->getContentSize().width / 2); }

// The washing tools' reach: the piece's box meets the target, or its root is near the finger.
bool washHit(const Sprite* piece, const Rect& target, const Point& f, float rootSquare) {
    return piece->getBoundingBox().intersectsRect(target) || squareAround(piece->getPosition(), rootSquare).containsPoint(f);
}

// Near the centre line, or a short piece over a wider band.
bool lateralPasses(const Sprite* piece, float distanceAcross, float tolerance, float shortBand) {
    return distanceAcross < tolerance || (distanceAcross < shortBand && isShort(piece));
}

bool allFarFrom(const std::vector<Sprite*>& pool, int count, const Point& q, float gap) {
    for (int k = 0; k < count; ++k)
        if (distance(pool[std::size_t(k)]->getPosition(), q) < gap) return false;
    return true;
}

}  // namespace

void hairSalon::towelBlock(const Point& f) {
    struct PoolRef {
        std::vector<Sprite*>* pool;
        int* count;
        const std::vector<Sprite*>* pieces;
        bool front, drops;
    };
    for (const PoolRef& p : {PoolRef{&frontFoamPool, &frontFoamCount, &frontHair, true, false},
                             PoolRef{&backFoamPool, &backFoamCount, &backHair, false, false},
                             PoolRef{&frontDropPool, &frontDropCount, &frontHair, true, true},
                             PoolRef{&backDropPool, &backDropCount, &backHair, false, true}}) {
        for (int i = *p.count - 1; i >= 0; --i) {
            Sprite* entry = (*p.pool)[std::size_t(i)];
            if (!entry->getBoundingBox().intersectsCircle(f, kTowelReach)) continue;
            const std::size_t piece = std::size_t(entry->getTag() % kPoolTagBase);
            // One wiped drop is enough to end the wet mark, even when others remain on the piece.
            // The shower may then wet it again and first clears what is left.
            if (piece < p.pieces->size()) clearWetMark((*p.pieces)[piece]);
            removeFrom(p.front, p.drops, i);
        }
    }
}

// Shared by the shampoo and the steamer. It finds the pieces under the tool, clears their wet mark
// and snaps the finger to a grid point on the strand; settle gets the layer, the piece's index and
// that point, and decides whether to add anything.
void hairSalon::settleAlong(const Point& f, const Rect& target, float tolerance,
                            const std::function<void(bool, int, const Point&)>& settle) {
    for (const bool front : {true, false}) {
        const std::vector<Sprite*>& pieces = front ? frontHair : backHair;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            Sprite* piece = pieces[i];
            if (!washHit(piece, target, f, 150)) continue;
            const Point local = inPiece(piece, f);
            if (!lateralPasses(piece, lateral(piece, local), tolerance, 150)) continue;
            clearWetMark(piece);
            const Point q = onPiece(piece, Point(piece->getContentSize().width / 2, snapAlong(piece, int(i), local.y)));
            // Settling waits until the finger is within 20 of the grid point, so foam or drops
            // appear one by one as it moves along the strand.
            if (distance(q, f) < 20) settle(front, int(i), q);
        }
    }
}

void hairSalon::shampooBlock(const Point& f) {
    settleAlong(f, squareAround(f, 10), 20, [this](bool front, int i, const Point& q) {
        // New foam washes the drops of its layer around it away.
        const std::vector<Sprite*>& drops = front ? frontDropPool : backDropPool;
        for (int k = (front ? frontDropCount : backDropCount) - 1; k >= 0; --k)
            if (distance(drops[std::size_t(k)]->getPosition(), q) < 70) removeFrom(front, true, k);
        // The grid gives the same point again in each frame; the gap of 20 keeps foam from piling
        // up there.
        if (front ? allFarFrom(frontFoamPool, frontFoamCount, q, 20) : allFarFrom(backFoamPool, backFoamCount, q, 20))
            front ? addShmpooBubbleFront(q, i) : addShmpooBubbleBack(q, i);
    });
}

// Works in two passes. The first rinses foam within 20 of the finger, on whatever piece it sits;
// the second wets the pieces in reach, each with a fresh row of drops.
void hairSalon::showerBlock(const Point& f) {
    for (const bool front : {true, false}) {
        const std::vector<Sprite*>& pieces = front ? frontHair : backHair;
        std::vector<Sprite*>& foam = front ? frontFoamPool : backFoamPool;
        for (int k = (front ? frontFoamCount : backFoamCount) - 1; k >= 0; --k) {
            Sprite* entry = foam[std::size_t(k)];
            if (!entry->getBoundingBox().intersectsCircle(f, 20)) continue;
            const std::size_t piece = std::size_t(entry->getTag() % kPoolTagBase);
            if (piece < pieces.size()) clearWetMark(pieces[piece]);
            removeFrom(front, false, k);
        }
    }
    const Rect target = squareAround(f, 10);
    for (const bool front : {true, false}) {
        const std::vector<Sprite*>& pieces = front ? frontHair : backHair;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            Sprite* piece = pieces[i];
            if (!washHit(piece, target, f, 150)) continue;
            if (!lateralPasses(piece, lateral(piece, inPiece(piece, f)), 20, 150)) continue;
            // A wet piece has had its drops; it gets more only once it has been dried.
            if (piece->getRotation() == kWetRotation) continue;
            // The mark goes on before the drops are placed, as it turns the piece: onPiece() below
            // then gives points on the strand as it now lies.
            piece->setRotation(kWetRotation);
            const int tag = int(i) + kPoolTagBase;
            // What the piece still carries, foam or drops, is found by its tag and removed first,
            // so the new row does not lie on top of an old one.
            for (const bool drops : {false, true}) {
                const std::vector<Sprite*>& pool =
                    drops ? (front ? frontDropPool : backDropPool) : (front ? frontFoamPool : backFoamPool);
                const int count = drops ? (front ? frontDropCount : backDropCount) : (front ? frontFoamCount : backFoamCount);
                for (int k = count - 1; k >= 0; --k)
                    if (pool[std::size_t(k)]->getTag() == tag) removeFrom(front, drops, k);
            }
            const float wetLength = piece->getContentSize().height * piece->getScaleY();
            const float x = piece->getContentSize().width / 2;
            float y = i % 2 == 0 ? 10.0f : 30.0f;
            // At least one drop is placed, even on a stub shorter than the first offset.
            do {
                const Point at = onPiece(piece, Point(x, y));
                front ? addShowerDropFront(at, int(i)) : addShowerDropBack(at, int(i));
                y += kShowerDropStep;
            } while (y < wetLength);
        }
    }
}

void hairSalon::blowerBlock(const Point& f) {
    for (const std::vector<Sprite*>* pieces : {&frontHair, &backHair}) {
        // No reach is tested: the stream turns all pieces in both layers that are not short,
        // wherever the finger is.
        for (Sprite* piece : *pieces) {
            const Point root = piece->getPosition();
            const float theta = std::atan2(f.y - root.y, f.x - root.x);
            if (isShort(piece)) continue;
            // Single precision, a multiply then an add: straight above the root gives 180.0.
            const float turned = theta * -57.29578f;
            // The result points away from the finger, half a turn from the angle combBlock() uses.
            // With the finger straight right of the root theta is 0 and the rotation 270, where
            // the comb would give 90.
            piece->setRotation(turned + 270.0f);
            // A flutter still running is left to finish. It ends on frame 1, so the strand is back
            // on its resting picture when the blower stops.
            if (piece->getNumberOfRunningActions() > 0) continue;
            const int tag = piece->getTag();
            piece->runAction(
                Animate::create(Animation::create({hairImage(tag, 2), hairImage(tag, 1)}, kFlutterFrameSeconds)));
        }
    }
}

void hairSalon::steamerBlock(const Point& f) {
    // The steam box rises from the finger.
    settleAlong(f, Rect(f.x - 40, f.y, 80, 80), 50, [this](bool front, int i, const Point& q) {
        if (front ? allFarFrom(frontDropPool, frontDropCount, q, 20) : allFarFrom(backDropPool, backDropCount, q, 20))
            front ? addShowerDropFront(q, i) : addShowerDropBack(q, i);
    });
}

void hairSalon::combBlock(const Point& f) {
    for (const bool front : {true, false}) {
        const std::vector<Sprite*>& pieces = front ? frontHair : backHair;
        for (const Point& entry : front ? frontGrabList : backGrabList) {
            const auto index = std::size_t(entry.x);
            if (index >= pieces.size()) continue;
            Sprite* piece = pieces[index];
            if (!piece->getBoundingBox().intersectsCircle(f, kCombReach)) continue;
            if (!(lateral(piece, inPiece(piece, f)) < kCombFollowBand)) continue;
            const Point root = piece->getPosition();
            // Turns the direction from root to finger into a clockwise rotation with 0 pointing
            // up: right of the root gives 90, below it 180, and left of it -90, which becomes 270.
            float a = std::atan2(f.y - root.y, f.x - root.x) * -57.29578f + 90.0f;
            if (a < 0) a += 360.0f;
            const float d = std::fabs(a - entry.y);
            // The comb can swing a piece less than 60 degrees from where it was grabbed. The
            // second test covers the step across 0: grabbed at 2 and now at 355 the difference is
            // 353, a real swing of 7.
            if (d < 60.0f || d > 350.0f) piece->setRotation(a);
        }
    }
}

void hairSalon::hairGrowerBlock(const Point& f) {
    const Rect target = squareAround(f, 10);
    for (const std::vector<Sprite*>* pieces : {&frontHair, &backHair}) {
        for (Sprite* piece : *pieces) {
            const float length = piece->getScaleY();
            if (!(length < 1.0f)) continue;
            if (!washHit(piece, target, f, 150)) continue;
            if (!lateralPasses(piece, lateral(piece, inPiece(piece, f)), 50, 150)) continue;
            if (double(length) <= 0.051) {
                // A shaved or trimmed piece grows back in the natural colour.
                colorIndex = kColorCount;
                piece->setColor(getHairColor());
                colorIndex = 0;
            }
            // The razor leaves its stubs at opacity 0, so growth must make them visible again.
            piece->setOpacity(255);
            // Adds 0.2 a frame, so a stub of 0.05 passes 0.25, 0.45, 0.65 and 0.85 and is full
            // after five frames. The min stops it at exactly 1, where the test at the top leaves
            // it alone. The width goes back to 1 at once.
            piece->setScale(1.0f, std::min(float(double(length) + 0.2), 1.0f));
        }
    }
}

void hairSalon::cutBlock(const Point& f, Cutter cutter) {
    const Rect target = squareAround(f, 60);
    for (const std::vector<Sprite*>* pieces : {&frontHair, &backHair}) {
        for (Sprite* piece : *pieces) {
            const double length = double(piece->getScaleY());
            // How far each cutter may go on: the scissors leave pieces at or below 0.2 alone, the
            // trimmer those at or below 0.05, and the razor takes anything still visible.
            const bool enters = cutter == Cutter::Scissor   ? length > 0.2
                                : cutter == Cutter::Trimmer ? length > 0.05
                                                            : piece->getOpacity() != 0;
            if (!enters || !piece->getBoundingBox().intersectsRect(target)) continue;
            const Size size = piece->getContentSize();
            // A strand whose image is missing has no length to cut along.
            if (!(size.height > 0)) continue;
            const Point local = inPiece(piece, f);
            if (!(distance(f, onPiece(piece, Point(size.width / 2, local.y))) < 50)) continue;
            // The finger's height as a share of the picture's height is the new length: on a full
            // piece 400 high, a touch at 100 cuts to 0.25. A touch below the picture's edge gives
            // a negative share, which the floors below replace.
            const float cut = local.y / size.height;
            if (!(piece->getScaleY() > cut)) continue;
            // Kept for the falling part: setScale() below may shrink the width as well.
            const float scaleX = piece->getScaleX();
            const float old = piece->getScaleY();
            piece->setScaleY(cut);
            if (cutter == Cutter::Scissor) {
                if (double(piece->getScaleY()) < 0.2) piece->setScaleY(kShortLength);
            } else if (double(piece->getScaleY()) < 0.05) {
                // One value for both axes, so the width shrinks with the length. The razor also
                // hides the stub, after which its test on opacity passes the piece over.
                piece->setScale(kStubLength);
                if (cutter == Cutter::Razor) piece->setOpacity(0);
            }
            const float now = piece->getScaleY();
            // A piece already at its floor is not shortened: nothing falls from it.
            if (now < old) dropCutOff(piece, local, old, now, scaleX);
        }
    }
}

void hairSalon::dropCutOff(Sprite* piece, const Point& local, float oldLength, float cutLength, float scaleX) {
    Sprite* cutOff = Sprite::create(hairImage(piece->getTag(), 1));
    addChild(cutOff, piece->getLocalZOrder());
    cutOff->setAnchorPoint(piece->getAnchorPoint());
    cutOff->setRotation(piece->getRotation());
    cutOff->setColor(piece->getColor());
    cutOff->setPosition(onPiece(piece, local));
    cutOff->setScale(scaleX, std::max(oldLength - cutLength, kStubLength));
    const float r1 = randomUnit();
    const float r2 = randomUnit();
    cutOff->runAction(Sequence::create(
        Spawn::create(JumpBy::create(kCutOffFallSeconds, Point(0, layout::byOrientation(-2268.0f, -2524.0f)), 20 + 30 * r1, 1),
                      RotateBy::create(1.0f, 100 * r2 - 50)),
        RemoveSelf::create()));
}

void hairSalon::styleBlock(const Point& f, int tag) {
    const Rect target = squareAround(f, 50);
    const std::string image = hairImage(tag, 1);
    for (const std::vector<Sprite*>* pieces : {&frontHair, &backHair}) {
        for (Sprite* piece : *pieces) {
            if (!(double(piece->getScaleY()) > 0.2) || !piece->getBoundingBox().intersectsRect(target)) continue;
            if (!(lateral(piece, inPiece(piece, f)) < 20)) continue;
            // The tag must follow the picture: the blower's flutter and the falling cut-offs build
            // their file names from it.
            piece->setTag(tag);
            piece->setTexture(image);
        }
    }
}

void hairSalon::colourBlock(const Point& f) {
    const Rect target = squareAround(f, 10);
    for (const std::vector<Sprite*>* pieces : {&frontHair, &backHair}) {
        for (Sprite* piece : *pieces) {
            // A shaved piece is left alone; hairGrowerBlock() gives it the natural colour when it
            // grows.
            if (piece->getOpacity() == 0 || !washHit(piece, target, f, 100)) continue;
            if (lateralPasses(piece, lateral(piece, inPiece(piece, f)), 20, 100)) piece->setColor(getHairColor());
        }
    }
}
