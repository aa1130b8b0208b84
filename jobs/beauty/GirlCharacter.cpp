/*
 * Stacks the part sprites for one host and look, then runs the eyes as a small state machine whose
 * counter is the eye layer's tag. build() comes first: it fills m_parts, records the iris base and
 * sets the starting tag that the ticks count from. The idle blink, the closing and the reopening
 * each install their tick through repeatTicks(), which drops the one before, so they never run
 * together. In the ticks a tag of 1..7 means frame index tag − 1, so one machine can take over
 * from the frame another left.
 */
#include "jobs/beauty/GirlCharacter.h"

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "shell/helpers.h"

using namespace engine;

namespace {

using Part = GirlCharacter::Part;
using Host = GirlCharacter::Host;

// Indexed by Part, so the rows must keep the enum's order.
constexpr std::array<Point, GirlCharacter::kPartCount> kPartPositions{{
    {703, 145},    // body
    {680, 447},    // eye whites
    {680, 449},    // irises
    {680, 467},    // face
    {681, 452},    // eye layer
    {680, 278},    // lips
    {725.5f, 384},  // hair
}};
static_assert(kPartPositions[std::size_t(Part::Irises)] == GirlCharacter::kIrisBase);

// The idle blink resets its counter at the first tick with c + 1 > kBlinkMinTicks + (r & 15).
constexpr int kBlinkMinTicks = 35;
constexpr std::uint32_t kBlinkSpread = 15;
// The last index the idle blink shows after a reset; past it the eye stays as it is.
constexpr int kLastBlinkIndex = 6;
constexpr int kClosedIndex = 3;
// The stepping machines run their counter through 1..7.
constexpr int kStepCounterMax = 7;
// The pause after a reopen: 3.0 s plus up to 1.5 s.
constexpr double kPauseBase = 3.0;
constexpr double kPauseSpread = 1.5;

std::string numbered(const char* prefix, int n, const char* suffix) { return prefix + std::to_string(n) + suffix; }

}  // namespace

// The remainder is taken on the unsigned draw; converting to int first could make it negative and
// give a look below 1.
int GirlCharacter::drawLook() { return int(engine::arc4random() % 3u) + 1; }

std::string GirlCharacter::eyeFrameImage(int look, int frame) {
    return "HSM_Girl_EyeClose_" + std::to_string(look) + "_" + std::to_string(frame) + ".png";
}

int GirlCharacter::frameForIndex(int k) {
    constexpr std::array<int, 7> kFrames{4, 3, 2, 1, 2, 3, 4};
    return k >= 0 && k < int(kFrames.size()) ? kFrames[std::size_t(k)] : 0;
}

std::string GirlCharacter::partImage(Part part, Host host, int look) {
    switch (part) {
        case Part::Body: return numbered("HSM_Girl_Body_", look, ".png");
        case Part::EyeWhites: return "HSM_Girl_White_Part.png";
        case Part::Irises: return numbered("MV_UseItem_1_", look, ".png");
        case Part::Face: return numbered("HSM_Girl_Face_", look, ".png");
        case Part::EyeLayer:
            return host == Host::Salon ? eyeFrameImage(look, frameForIndex(0)) : numbered("MV_UseItem_2_", look, ".png");
        case Part::Lips: return numbered("HSM_Girl_Lip_", look, ".png");
        case Part::Hair:
            // The empty name makes build() skip the part.
            if (host == Host::Salon) return {};
            return host == Host::Spa ? "HSM_Girl_Hair_Towel.png" : numbered("HSM_Girl_Hair_", look, ".png");
    }
    return {};
}

Point GirlCharacter::partPosition(Part part) { return kPartPositions[std::size_t(part)]; }

int GirlCharacter::partZOrder(Part part, Host host) {
    const bool upper = part == Part::EyeLayer || part == Part::Lips || part == Part::Hair;
    return host == Host::Spa && upper ? kSpaUpperZOrder : 0;
}

void GirlCharacter::build(Node* parent, Host host, int look, const PartHook& afterPart) {
    m_look = look;
    for (int k = 0; k < kPartCount; ++k) {
        const auto which = Part(k);
        const std::string image = partImage(which, host, look);
        // A skipped part keeps its null slot and gets no afterPart call.
        if (image.empty()) continue;
        Sprite* sprite = createSprite(parent, image, partPosition(which), unsigned(partZOrder(which, host)), 1, 1);
        m_parts[std::size_t(k)] = sprite;
        if (afterPart) afterPart(which, sprite);
    }
    m_irisBase = irises()->getPosition();
    if (host != Host::MakeUp) eyeLayer()->setTag(1);
}

void GirlCharacter::followFinger(const Point& touch) {
    if (!irises()) return;
    // Measured from the fixed base, not the current position, so repeated moves don't add up: base
    // x 680 and touch x 780 give 681.
    irises()->setPosition(Point(m_irisBase.x - (m_irisBase.x - touch.x) * kIrisFollow,
                                m_irisBase.y - (m_irisBase.y - touch.y) * kIrisFollow));
}

void GirlCharacter::returnIrises() {
    if (irises()) irises()->setPosition(m_irisBase);
}

void GirlCharacter::showFrameIndex(int k) {
    if (const int frame = frameForIndex(k)) eyeLayer()->setTexture(eyeFrameImage(m_look, frame));
}

void GirlCharacter::repeatTicks(std::function<void()> tick) {
    Sprite* eye = eyeLayer();
    // Also cancels a pending pause after a reopen, so an old machine can't wake up over the new
    // one.
    eye->stopAllActions();
    eye->runAction(RepeatForever::create(Sequence::create(DelayTime::create(kTickSeconds), CallFunc::create(std::move(tick)))));
}

void GirlCharacter::startEyeBlink() {
    if (!eyeLayer()) return;
    repeatTicks([this] { idleTick(); });
}

void GirlCharacter::idleTick() {
    Sprite* eye = eyeLayer();
    const int c = eye->getTag();
    const std::uint32_t r = engine::arc4random();
    // The limit is drawn anew on every tick, between 35 and 50. A reset is possible from c = 35
    // and certain at c = 50.
    if (c + 1 > kBlinkMinTicks + int(r & kBlinkSpread)) {
        eye->setTag(1);
        showFrameIndex(0);
        return;
    }
    eye->setTag(c + 1);
    if (c <= kLastBlinkIndex) showFrameIndex(c);
}

void GirlCharacter::stopEyeBlink(bool /*hold*/) {
    m_eyesClosed = true;
    if (!eyeLayer()) return;
    // Takes the short way to tag 4, the closed eye: tag 2 goes 3, 4. A high idle tag such as 20
    // first wraps to 1, then runs 7, 6, 5, 4.
    startStepping(eyeLayer()->getTag() < 4 ? +1 : -1, true);
}

void GirlCharacter::startEyeBlinkFromStop() {
    m_eyesClosed = false;
    if (!eyeLayer()) return;
    // From the closed eye (tag 4) this counts 5, 6, 7 and shows frames 2, 3, 4.
    startStepping(eyeLayer()->getTag() < 4 ? -1 : +1, false);
}

void GirlCharacter::startStepping(int step, bool closing) {
    repeatTicks([this, step, closing] { stepTick(step, closing); });
}

void GirlCharacter::stepTick(int step, bool closing) {
    Sprite* eye = eyeLayer();
    int t = eye->getTag() + step;
    if (t > kStepCounterMax) t = 1;
    if (t < 1) t = kStepCounterMax;
    eye->setTag(t);
    const int index = t - 1;
    showFrameIndex(index);
    if (closing) {
        if (index == kClosedIndex) eye->stopAllActions();
        return;
    }
    // Both ends of the index range show the open eye, so reopening may finish at either. The tag
    // stays at 1 or 7, and the idle blink counts on from there.
    if (index != 0 && index != kStepCounterMax - 1) return;
    eye->stopAllActions();
    showFrameIndex(0);
    const float r = float(engine::arc4random());
    // A draw of half the range gives 3.0 + 0.75 = 3.75 s.
    const auto pause = float(kPauseBase + kPauseSpread * double(r) / 4294967295.0);
    eye->runAction(Sequence::create(DelayTime::create(pause), CallFunc::create([this] { startEyeBlink(); })));
}
