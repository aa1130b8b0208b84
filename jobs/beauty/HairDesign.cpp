/*
 * Runs a tracing game in which each correct stroke moves the job one row down the level's step
 * table. buildJob() creates the hair, the parked guides and the trail, and firstStep() schedules
 * the first setTool(). A touch picks a guide, moves draw the trail and collect checkpoints in
 * m_visited, and checkPointsVisited() judges them and calls setTool() again when the order is
 * right. m_selectedTool and m_visited describe the stroke in progress and are reset together after
 * each judgement; m_step and the hair's tag last across strokes.
 */
#include "jobs/beauty/HairDesign.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions_interval.h"
#include "engine/color.h"
#include "engine/log.h"
#include "engine/ref_array.h"
#include "engine/render_texture.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"

using namespace engine;
using namespace hair_design;

namespace {

// The stroke is compared with checkpoints element by element, so their order here is the order the
// player has to trace.
struct HintTool {
    const char* image;
    Point anchor;  // a fraction of the picture
    // In the picture's own (unrotated, unmirrored) pixel space, in the order they must be passed.
    std::array<Point, HairDesign::kCheckpointCount> checkpoints;
};

// By tool 1..3 (index tool − 1).
constexpr std::array<HintTool, kToolCount> kHintTools{{
    {"HD_Hint_1.png", {0.03f, 0.5f}, {{{16, 55}, {71, 55}, {126, 55}, {180, 55}, {234, 55}}}},
    {"HD_Hint_2.png", {0.21f, 0.03f}, {{{35, 8}, {17, 67}, {46, 113}, {78, 130}, {152, 136}}}},
    {"HD_Hint_3.png", {0.95f, 0.55f}, {{{173, 93}, {90, 19}, {29, 59}, {49, 126}, {129, 144}}}},
}};

constexpr Point kHairPosition{609, 387};
constexpr int kFirstHairPicture = 1;
constexpr const char* kFirstHairImage = "HD_HairStep_1_1.png";
constexpr float kFirstToolSeconds = 1.0f;
// The rub sound starts at most once in this long while the finger moves.
constexpr float kRubSoundSeconds = 0.79f;
constexpr const char* kRubSound = "towel RUB.mp3";
constexpr const char* kBrushImage = "brush.png";
// Moves shorter than this draw no trail.
constexpr int kShortestTrail = 2;

}  // namespace

Scene* HairDesign::createScene() { return createSceneWith<HairDesign>(); }

HairDesign::~HairDesign() {
    // Gives back the reference that buildJob() took; the pointer is still null if buildJob() never
    // ran.
    if (m_hintTools) m_hintTools->release();
}

Sprite* HairDesign::hintTool(int index) const {
    if (!m_hintTools || index < 0 || std::size_t(index) >= m_hintTools->count()) return nullptr;
    return static_cast<Sprite*>(m_hintTools->objectAtIndex(std::size_t(index)));
}

void HairDesign::buildJob() {
    m_background = createSprite(this, "HD_Bg.jpg", layout::screenCentre(), 0, 1, 1);
    m_hair = createSprite(this, kFirstHairImage, kHairPosition, 0, 1, 1);
    m_hair->setTag(kFirstHairPicture);

    m_hintTools = RefArray::create();
    m_hintTools->retain();
    for (const HintTool& tool : kHintTools) m_hintTools->addObject(createSprite(this, tool.image, kParkPoint, 0, 1, 1));
    for (int i = 0; i < kToolCount; ++i) hintTool(i)->setAnchorPoint(kHintTools[std::size_t(i)].anchor);

    m_level = readLevel();

    // Over the hair and the guides; its bottom left corner on the layer's origin, so a point of
    // the layer is the same pixel of the trail.
    const Size window = runtime().sceneManager().getWinSize();
    m_brushTrail = RenderTexture::create(int(window.width), int(window.height));
    addChild(m_brushTrail);
    m_brushTrail->setPosition(layout::screenCentre());

    // setTool() adds 1 before it reads the table, so 0 here makes the first call land on step 1.
    m_step = 0;
    m_selectedTool = kNoTool;
}

void HairDesign::firstStep() {
    scheduleOnce([this](float) { setTool(); }, kFirstToolSeconds, "setTool");
}

void HairDesign::setTool() {
    ++m_step;
    for (int i = 0; i < kToolCount; ++i) {
        Sprite* tool = hintTool(i);
        tool->setPosition(kParkPoint);
        tool->setRotation(0);
        tool->setScale(1);
    }
    // Comes before the row is looked up, so the ending step gets its burst too.
    if (m_step != 1) setParticle(this, layout::screenCentre(), false);

    const Step* row = stepAt(m_level, m_step);
    if (!row) {
        // Past the style's end: the end row latched the job, so nothing is left to do.
        diagnosticf("hair design: no step %d at level %d; nothing done", m_step, m_level);
        return;
    }
    // The picture number is counted up in the tag, not copied from the row; wellFormed()
    // guarantees that both agree. At level 2, step 2 shows HD_HairStep_2_2.png and step 5 shows
    // HD_HairStep_2_3.png.
    if (row->advancesHair()) {
        m_hair->setTag(m_hair->getTag() + 1);
        char image[40];
        std::snprintf(image, sizeof image, "HD_HairStep_%d_%d.png", m_level, m_hair->getTag());
        m_hair->setTexture(image);
    }
    // Has to return before the guide is placed: the ending row's tool is 0, which would ask
    // hintTool() for index −1 and get null.
    if (row->ends()) {
        viewDone();
        return;
    }
    Sprite* tool = hintTool(row->tool - 1);
    tool->setPosition(row->position);
    tool->setRotation(row->rotation);
    tool->setScaleX(row->scaleX);
    tool->setScaleY(row->scaleY);
}

void HairDesign::viewDone() { endJob(); }

void HairDesign::jobTouchBegan(const Point& point) {
    // Once a stroke has caught a checkpoint, a further touch can't switch guides until the stroke
    // is judged.
    if (!m_visited.empty()) return;
    for (int i = 0; i < kToolCount; ++i) {
        if (!hintTool(i)->getBoundingBox().containsPoint(point)) continue;
        TapItem();
        m_selectedTool = i;
        return;
    }
}

void HairDesign::onTouchMoved(Touch* touch, Event* event) {
    JobScene::onTouchMoved(touch, event);
    if (m_selectedTool == kNoTool) return;
    const Point current = m_touchPoint;
    const Point previous = convertToNodeSpace(touch->getPreviousLocation());
    playRubSound();
    // Drawn before the catch, because the fifth checkpoint judges the stroke and clears the trail;
    // stamps added after that would stay on screen.
    drawTrail(current, previous);
    catchCheckpoints(current);
}

void HairDesign::playRubSound() {
    // The delay below serves as the timer: while it, or another action on this layer, is running,
    // no new sound starts.
    if (getNumberOfRunningActions() > 0) return;
    playSFX(kRubSound);
    runAction(DelayTime::create(kRubSoundSeconds));
}

void HairDesign::drawTrail(const Point& current, const Point& previous) {
    const Point back = previous - current;
    const int n = int(current.distance(previous));
    // Also keeps n from being 0 in the division below.
    if (n < kShortestTrail) return;
    m_brushTrail->begin();
    for (int i = 0; i < n; ++i) {
        Sprite* stamp = Sprite::create(kBrushImage);
        stamp->setBlendFunc(BlendFunc{BlendFactor::One, BlendFactor::OneMinusSrcAlpha});
        // Stamps run from the current point back, about a pixel apart. A move from x 100 to x 110
        // has n = 10 and stamps 110, 109, ... 101, leaving out 100 itself.
        stamp->setPosition(current + back * (float(i) / float(n)));
        m_brushTrail->drawNode(stamp);
    }
    m_brushTrail->end();
}

void HairDesign::catchCheckpoints(const Point& point) {
    Sprite* tool = hintTool(m_selectedTool);
    const float half = kCatchBoxSide / 2;
    // A finger at (500, 400) catches from 460 to 540 across and from 360 to 440 up.
    const Rect catchBox(point.x - half, point.y - half, kCatchBoxSide, kCatchBoxSide);
    for (const Point& checkpoint : kHintTools[std::size_t(m_selectedTool)].checkpoints) {
        // Goes through the guide's own transform, so the step's position, rotation and mirroring
        // apply to the checkpoint as they do to the picture.
        const Point inLayer = convertToNodeSpace(tool->convertToWorldSpace(checkpoint));
        if (!catchBox.containsPoint(inLayer) || m_visited.size() >= std::size_t(kCheckpointCount)) continue;
        // Stores the table's point, not the converted one, so the judgement can compare with exact
        // equality. Passing a checkpoint again doesn't change its place in the order.
        if (std::find(m_visited.begin(), m_visited.end(), checkpoint) == m_visited.end()) m_visited.push_back(checkpoint);
        if (m_visited.size() == std::size_t(kCheckpointCount)) {
            // Judged at once, right order or not, with the finger still down.
            checkPointsVisited();
            // The judgement has emptied m_visited and may have moved the guide, so going on with
            // the loop would start a new list from stale state.
            return;
        }
    }
}

void HairDesign::onTouchEnded(Touch* touch, Event* event) {
    JobScene::onTouchEnded(touch, event);
    // After a stroke already judged during a move, no guide is selected, so this second call only
    // clears.
    checkPointsVisited();
}

void HairDesign::checkPointsVisited() {
    m_brushTrail->clear(0, 0, 0, 0);
    if (m_selectedTool != kNoTool && m_visited.size() >= std::size_t(kCheckpointCount)) {
        const auto& checkpoints = kHintTools[std::size_t(m_selectedTool)].checkpoints;
        bool inOrder = true;
        // The size test above makes m_visited[i] valid for all five. Reaching the second
        // checkpoint before the first fails here, and the same guide stays in place for another
        // try.
        for (std::size_t i = 0; i < checkpoints.size(); ++i) inOrder = inOrder && m_visited[i] == checkpoints[i];
        if (inOrder) setTool();
    }
    m_selectedTool = kNoTool;
    // An emptied list is also what lets jobTouchBegan() accept the next touch.
    m_visited.clear();
}
