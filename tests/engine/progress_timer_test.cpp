// The bar progress timer as the hub's stamina bar and the taxi's fuel gauge use it, and the
// progress-to action that drains the fuel.

#include "engine/progress_timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/actions_composite.h"
#include "engine/actions_instant.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "tests/engine/draw_test_support.h"
#include "tests/support/game_fixture.h"

namespace engine_test {
namespace {

using engine::Point;
using engine::ProgressTimer;
using engine::ProgressTo;
using engine::Sprite;

class ProgressTimerTest : public GameFixture {};

// 100 × 50, a colour per quadrant: top left red, top right blue, bottom left green, bottom
// right yellow; so the test sees which part of the image is shown, not only how much.
engine::Texture* barTexture() {
    // Image rows count down from the top, so y below 25 is the upper half. The probes count up
    // from the bottom of the bar, which is why one at height 0.1 expects green or yellow.
    return makeTexture(100, 50, [](int x, int y) {
        if (y < 25) return x < 50 ? kRed : kBlue;
        return x < 50 ? kGreen : kYellow;
    });
}

enum class Seen { Red, Blue, Green, Yellow, Nothing };

// Turns a quadrant into the colour read back from the frame, in premultiplied form. Nothing stands
// for the opaque black background, so an uncovered part must leave the background untouched.
Rgba expected(Seen seen) {
    switch (seen) {
        case Seen::Red: return premultiplied(kRed);
        case Seen::Blue: return premultiplied(kBlue);
        case Seen::Green: return premultiplied(kGreen);
        case Seen::Yellow: return premultiplied(kYellow);
        case Seen::Nothing: return premultiplied(kOpaqueBlack);
    }
    // The switch handles all five enumerators; this return gives the function a result for any
    // other value.
    return {};
}

// One bar setup with the spots to look at. Midpoint and rate are per axis: the midpoint is where
// the visible part grows from, and the rate says how far that axis follows the percentage.
struct BarCase {
    std::string name;
    Point midpoint;
    Point rate;
    float percentage;
    bool flipX;
    std::vector<std::pair<Point, Seen>> probes;  // points normalised over the bar's box
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

// Deriving from the plain fixture gives the parametrised cases the same helpers as the single
// tests below.
class ProgressBarTest : public ProgressTimerTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ProgressBarTest, ShowsThePartOfTheImageThePercentageUncovers) {
    const BarCase& c = GetParam();
    engine::Scene* scene = startScene();
    Sprite* sprite = Sprite::createWithTexture(barTexture());
    // The flip is set on the sprite, not on the timer, so the case checks that the bar honours its
    // sprite's state.
    sprite->setFlippedX(c.flipX);
    ProgressTimer* bar = ProgressTimer::create(sprite);
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(c.midpoint);
    bar->setBarChangeRate(c.rate);
    bar->setPercentage(c.percentage);
    bar->setPosition(200, 200);  // the box is 150..250 × 175..225
    scene->addChild(bar);
    EXPECT_EQ(bar->getChildrenCount(), 0u) << "the sprite inside is not a child";
    // One rendered frame serves all the probes of a case.
    const engine::Renderer& frame = rt().renderNow();
    // A probe is scaled to the 100 × 50 box and moved to its lower left corner: (0.25, 0.1)
    // becomes (175, 180). The tolerance is 0, so colours must match exactly.
    for (const auto& [p, seen] : c.probes)
        EXPECT_TRUE(pixelNear(pixelAtDesign(frame, {1024, 768}, {150 + p.x * 100, 175 + p.y * 50}), expected(seen), 0))
            << "at (" << p.x << ", " << p.y << ") of the bar";
}

// The game's bars fill upward from the bottom: midpoint (1, 0), rate (0, 1).
const Point kUpwardMidpoint(1, 0), kUpwardRate(0, 1);

INSTANTIATE_TEST_SUITE_P(
    ProgressTimer, ProgressBarTest,
    ::testing::Values(
        BarCase{"UpwardEmpty", kUpwardMidpoint, kUpwardRate, 0, false,
                {{{0.25f, 0.1f}, Seen::Nothing}, {{0.75f, 0.9f}, Seen::Nothing}}},
        BarCase{"UpwardHalf", kUpwardMidpoint, kUpwardRate, 50, false,
                {{{0.02f, 0.1f}, Seen::Green},
                 {{0.98f, 0.4f}, Seen::Yellow},
                 {{0.25f, 0.6f}, Seen::Nothing},
                 {{0.75f, 0.9f}, Seen::Nothing}}},
        BarCase{"UpwardFull", kUpwardMidpoint, kUpwardRate, 100, false,
                {{{0.25f, 0.1f}, Seen::Green}, {{0.25f, 0.9f}, Seen::Red}, {{0.75f, 0.9f}, Seen::Blue}}},
        BarCase{"UpwardAboveHundredIsFull", kUpwardMidpoint, kUpwardRate, 250, false,
                {{{0.25f, 0.9f}, Seen::Red}}},
        BarCase{"UpwardQuarterOfAFlippedImage", kUpwardMidpoint, kUpwardRate, 25, true,
                {{{0.25f, 0.1f}, Seen::Yellow}, {{0.75f, 0.1f}, Seen::Green}, {{0.5f, 0.35f}, Seen::Nothing}}},
        BarCase{"RightwardHalf", Point(0, 0), Point(1, 0), 50, false,
                {{{0.1f, 0.9f}, Seen::Red}, {{0.4f, 0.1f}, Seen::Green}, {{0.6f, 0.5f}, Seen::Nothing}}},
        BarCase{"FromTheCentreOutHalf", Point(0.5f, 0.5f), Point(1, 0), 50, false,
                {{{0.3f, 0.9f}, Seen::Red},
                 {{0.7f, 0.1f}, Seen::Yellow},
                 {{0.2f, 0.5f}, Seen::Nothing},
                 {{0.8f, 0.5f}, Seen::Nothing}}},
        BarCase{"BothAxesHalf", Point(0.5f, 0.5f), Point(1, 1), 50, false,
                {{{0.3f, 0.7f}, Seen::Red},
                 {{0.7f, 0.3f}, Seen::Yellow},
                 {{0.5f, 0.9f}, Seen::Nothing},
                 {{0.1f, 0.5f}, Seen::Nothing}}}),
    [](const ::testing::TestParamInfo<BarCase>& param) { return param.param.name; });

TEST_F(ProgressTimerTest, PercentageStaysWithinZeroAndHundred) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(barTexture()));
    // Pairs of the value set and the value read back. NaN must become 0; it could not be checked
    // by equality if it were stored, since NaN equals nothing, itself included.
    const std::pair<float, float> cases[] = {{42.5f, 42.5f}, {-5, 0}, {100.5f, 100}, {std::nanf(""), 0}, {INFINITY, 100}};
    for (auto [set, read] : cases) {
        bar->setPercentage(set);
        EXPECT_EQ(bar->getPercentage(), read) << "set " << set;
    }
}

// The taxi's drain: from the percentage at the start down to 0 over fuel ÷ 3 seconds, then
// the tank-empty step, once.
TEST_F(ProgressTimerTest, ProgressToMovesThePercentageAndLandsOnTheTarget) {
    engine::Scene* scene = startScene();
    ProgressTimer* fuel = ProgressTimer::create(Sprite::createWithTexture(barTexture()));
    fuel->setMidpoint(kUpwardMidpoint);
    fuel->setBarChangeRate(kUpwardRate);
    fuel->setPercentage(75);
    scene->addChild(fuel);
    int tankEmpty = 0;
    // Draining 75 percent at 3 percent a second takes 25 seconds. The sequence starts the callback
    // after the drain has finished, and the counter shows how often it ran.
    fuel->runAction(engine::Sequence::create(ProgressTo::create(75.0f / 3.0f, 0), engine::CallFunc::create([&] { ++tankEmpty; })));
    // Half of the 25 seconds leaves half of 75, which is 37.5.
    advance(12.5);
    EXPECT_NEAR(fuel->getPercentage(), 37.5f, 0.1f);
    // Stops one frame of 1/60 second before the end, where about 3 / 60 = 0.05 percent is left, so
    // neither zero nor the callback may have come yet.
    advance(12.5 - 1.0 / 60.0);
    EXPECT_GT(fuel->getPercentage(), 0.0f);
    EXPECT_EQ(tankEmpty, 0);
    frames(1);
    // Compared exactly, unlike the halfway value: the last step must land on the target without a
    // rounding remainder.
    EXPECT_EQ(fuel->getPercentage(), 0.0f);
    EXPECT_EQ(tankEmpty, 1);
    // Another 60 frames show that the callback does not repeat and that the finished sequence has
    // left the node.
    frames(60);
    EXPECT_EQ(tankEmpty, 1);
    EXPECT_EQ(fuel->getNumberOfRunningActions(), 0u);

    // Refuelling stops the drain and starts a new one from the new value.
    fuel->setPercentage(25);
    // The new value is set before the action runs, because the action starts from the percentage
    // it finds. From 25 to 75 in one second passes 50 after half a second.
    fuel->runAction(ProgressTo::create(1.0f, 75));
    advance(0.5);
    EXPECT_NEAR(fuel->getPercentage(), 50.0f, 0.1f);
    fuel->stopAllActions();
    // Left running, the action would have reached 75 by now; staying at 50 proves it was stopped.
    advance(1.0);
    EXPECT_NEAR(fuel->getPercentage(), 50.0f, 0.1f);
}

TEST_F(ProgressTimerTest, ProgressToOnAnotherKindOfNodeChangesNothing) {
    engine::Scene* scene = startScene();
    Sprite* sprite = Sprite::createWithTexture(barTexture());
    scene->addChild(sprite);
    sprite->runAction(ProgressTo::create(0.5f, 50));
    advance(1.0);
    // A single report for the whole run, not one per frame, and the action still ends and is
    // removed.
    EXPECT_EQ(diagnostics(), 1u);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(ProgressTimerTest, TimerWithoutSpriteDrawsNothing) {
    engine::Scene* scene = startScene();
    ProgressTimer* bar = ProgressTimer::create(nullptr);
    // A full percentage rules out an empty bar as the reason for seeing nothing.
    bar->setPercentage(100);
    bar->setPosition(200, 200);
    scene->addChild(bar);
    // Opaque black is the bare background. The assertion ends the test at the first differing
    // pixel, which avoids a failure message for each one.
    for (std::uint32_t p : rt().renderNow().pixels()) ASSERT_EQ(p, 0xFF000000u);
}

}  // namespace
}  // namespace engine_test
