/*
 * Decorates boxes in a cycle: levelCheck sends the box out, clears it off screen and slides it
 * back in, then makes the lid usable. Each tap goes from jobTouchBegan to useTool and, after a
 * short wait, to decorationSettled, which lights the next tool or, after the level's last one,
 * calls levelCheck again. One sprite set serves every box, so the reset between boxes is what
 * makes the next one look new.
 */
#include "jobs/household/GiftPakaging.h"

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/particle_system.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "shell/helpers.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"

using namespace engine;
using namespace gift_pakaging;

namespace {

constexpr Color3B kUsable{255, 255, 255};
constexpr Color3B kGrey{100, 100, 100};
// Has to equal the red of kUsable and differ from that of kGrey, since the touch test looks at red
// alone.
constexpr std::uint8_t kUsableRed = 255;
constexpr float kToolBarScaleY = 1.8f;
constexpr float kToolBarRotation = 270.0f;
constexpr float kBounceSeconds = 0.2f;
constexpr float kBounceShrink = 0.1f;
constexpr float kMoveSeconds = 1.0f;
// From a tap until the next tool is usable (or the box is finished): the lid's 0.2 s drop and
// 0.2 s wait, the other decorations' 0.4 s wait.
constexpr float kLidDropSeconds = 0.2f;
constexpr float kSettleSeconds = 0.4f;
constexpr float kFinishedHoldSeconds = 2.0f;
constexpr float kFirstBoxDelaySeconds = 1.0f;

}  // namespace

Scene* GiftPakaging::createScene() { return createSceneWith<GiftPakaging>(); }

Sprite* GiftPakaging::tool(int k) const { return k >= 0 && k < kToolCount ? m_tools[std::size_t(k)] : nullptr; }
Sprite* GiftPakaging::decoration(int k) const {
    return k >= 0 && k < kToolCount ? m_decorations[std::size_t(k)] : nullptr;
}

void GiftPakaging::buildJob() {
    m_level = readLevel();
    m_background = createSprite(this, "GP_bg.jpg", layout::screenCentre(), 0, 1, 1);

    m_toolBar = createSprite(this, "comman_panel.png", kToolBarPosition, 0, 1, 1);
    // The stretch applies along the bar's own y axis, which the 270° turn lays horizontally, so it
    // lengthens the bar across the screen.
    m_toolBar->setScaleY(kToolBarScaleY);
    m_toolBar->setRotation(kToolBarRotation);

    for (int k = 0; k < kToolCount; ++k) {
        const Tool& data = kTools[std::size_t(k)];
        Sprite* sprite = createSprite(this, data.toolImage, data.toolPosition, 0, 1, 1);
        sprite->setVisible(false);
        sprite->setScale(data.toolScale);
        // The touch test does not ask whether a tool is visible. Tools beyond the level stay
        // untappable because they start grey and are never lit.
        sprite->setColor(kGrey);
        m_tools[std::size_t(k)] = sprite;
    }

    // The box starts where finished boxes go, so the first levelCheck can run the same exit
    // sequence with nothing to see.
    m_box = createSprite(this, "GP_use_box.png", kBoxGone, 0, 1, 1);
    for (int k = 0; k < kToolCount; ++k) {
        const Tool& data = kTools[std::size_t(k)];
        // Children of the box, so decorations travel with it and their positions are in its space.
        Sprite* sprite = createSprite(m_box, data.decorationImage, data.decorationStart, 0, 1, 1);
        sprite->setVisible(false);
        m_decorations[std::size_t(k)] = sprite;
    }
    // Only the first two counters are set; the others keep the node's default tag.
    for (int k = 0; k < kToolCount; ++k)
        if (kTools[std::size_t(k)].counterAtStart != Node::kInvalidTag)
            m_decorations[std::size_t(k)]->setTag(kTools[std::size_t(k)].counterAtStart);

    for (int k = 0; k < m_level; ++k) m_tools[std::size_t(k)]->setVisible(true);
}

void GiftPakaging::firstStep() {
    scheduleOnce([this](float) { levelCheck(); }, kFirstBoxDelaySeconds, "levelCheck");
}

void GiftPakaging::levelCheck() {
    // Runs while the box is off the left edge, so neither the vanishing decorations nor the jump
    // to the right edge is seen. The lid needs its start position back to drop again.
    auto reset = CallFunc::create([this] {
        for (int k = 0; k < m_level; ++k) {
            m_decorations[std::size_t(k)]->setVisible(false);
            m_decorations[std::size_t(k)]->setPosition(kTools[std::size_t(k)].decorationStart);
        }
        m_box->setPosition(kBoxWaiting);
    });
    auto check = CallFunc::create([this] {
        const Tool& last = kTools[std::size_t(m_level - 1)];
        // At level 1 the tag starts at 0 and reads 16 after the sixteenth box, the first value
        // above 15. At level 3 it starts at −1 and reads 10 after the eleventh, the first above 9.
        if (m_decorations[std::size_t(m_level - 1)]->getTag() > last.endThreshold) {
            endJob();
            return;
        }
        Sprite* lid = m_tools[kLid];
        if (m_level == 1) {
            // The only tool of level 1 is usable while the box is still sliding in.
            lid->setColor(kUsable);
            m_box->runAction(MoveTo::create(kMoveSeconds, kBoxRest));
        } else {
            m_box->runAction(Sequence::create(MoveTo::create(kMoveSeconds, kBoxRest),
                                              CallFunc::create([lid] { lid->setColor(kUsable); })));
        }
    });
    // The opening second also lets a slide-in finish. At level 1 a lid tapped as the slide starts
    // settles after 0.4 s, so the exit begins at 1.4 s, past the 1.0 s slide.
    m_box->runAction(Sequence::create(DelayTime::create(1.0f), MoveTo::create(kMoveSeconds, kBoxGone),
                                      DelayTime::create(0.1f), reset, DelayTime::create(0.1f), check));
}

void GiftPakaging::jobTouchBegan(const Point& point) {
    for (int k = 0; k < kToolCount; ++k) {
        Sprite* candidate = m_tools[std::size_t(k)];
        if (candidate->getBoundingBox().containsPoint(point) && candidate->getColor().r == kUsableRed) {
            useTool(k);
            return;
        }
    }
}

void GiftPakaging::useTool(int k) {
    const Tool& data = kTools[std::size_t(k)];
    Sprite* used = m_tools[std::size_t(k)];
    Sprite* decorated = m_decorations[std::size_t(k)];
    // Returns to the tool's own scale, for example 0.5 to 0.4 and back to 0.5.
    used->runAction(Sequence::create(ScaleTo::create(kBounceSeconds, data.toolScale - kBounceShrink),
                                     ScaleTo::create(kBounceSeconds, data.toolScale)));
    decorated->setTag(decorated->getTag() + 1);
    setParticle(this, m_box->getPosition(), false);
    // Greyed at once, so a second tap during the wait cannot count the same box twice.
    used->setColor(kGrey);
    BuildParticle(this, kPuffPoint);
    decorated->setVisible(true);
    auto settled = CallFunc::create([this, k] { decorationSettled(k); });
    if (k == kLid)
        decorated->runAction(Sequence::create(MoveTo::create(kLidDropSeconds, kDecorationRest),
                                              DelayTime::create(kSettleSeconds - kLidDropSeconds), settled));
    else
        decorated->runAction(Sequence::create(DelayTime::create(kSettleSeconds), settled));
}

void GiftPakaging::decorationSettled(int k) {
    // Tools are numbered from 0, so k + 1 is how many this box has had: at level 2 the tape, k =
    // 1, finishes it.
    if (k + 1 == m_level) {
        HoldTouchOFF(kFinishedHoldSeconds);
        levelCheck();
        return;
    }
    m_tools[std::size_t(k + 1)]->setColor(kUsable);
}

ParticleSystem* GiftPakaging::BuildParticle(Node* node, const Point& point) {
    ParticleSystem* puff = ParticleSystem::createFlower(500);
    node->addChild(puff, 1000);
    puff->setTexture(runtime().textureCache().addImage("LM_Cloud.png"));
    puff->setPosition(point);
    puff->setDuration(0.5f);
    // Particles start up to 120 either side of the point, so a puff at x 512 spreads from 392 to
    // 632.
    puff->setPosVar(Point(120, 120));
    puff->setLife(0.2f);
    puff->setStartSize(400);
    puff->setEndSize(400);
    puff->setStartColor(Color4F{1, 1, 1, 1});
    puff->setEndColor(Color4F{1, 1, 1, 1});
    return puff;
}
