// The beauty jobs' girl: her parts in each job's layout, the idle blink from scripted random
// values, the closing and reopening a job asks for, and the irises following the finger.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "jobs/beauty/GirlCharacter.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::Point;
using Host = GirlCharacter::Host;
using Part = GirlCharacter::Part;

// Nine frames of 1/60 s make one tick of 0.15 s.
constexpr int kTickFrames = 9;
// r & 15 of these: the idle blink resets at the earliest (0) or the latest (15) tick.
constexpr std::uint32_t kEarliest = 0x10u;
constexpr std::uint32_t kLatest = 0xFFFFFFFFu;

// Puts a layer into the start scene as the girl's host and reads the blink machine through two
// things: the eye sprite's tag, which is the counter, and its image name, which is the frame.
// Tests write the tag to start the machine from a chosen counter. build() has to come before eye()
// is used, as the eye layer is null until then.
class GirlCharacterTest : public engine_test::GameFixture {
protected:
    void SetUp() override {
        // GoogleTest calls just this override, so the base set-up has to be called by hand, before
        // its start scene is used.
        GameFixture::SetUp();
        m_layer = engine::Layer::create();
        startScene()->addChild(m_layer);
    }
    engine::Layer* host() const { return m_layer; }
    void build(Host kind, int look = 2) { girl.build(m_layer, kind, look); }
    engine::Sprite* eye() const { return girl.eyeLayer(); }
    // The eye frame now shown (1 closed .. 4 open), 0 when the eye layer shows something else.
    int frame() const {
        // Names are built from the girl's own look, so an eye frame of another look gives 0
        // instead of a match.
        for (int f = 1; f <= 4; ++f)
            if (eye()->imageName() == GirlCharacter::eyeFrameImage(girl.look(), f)) return f;
        return 0;
    }
    // One tick of the eye machine; returns the counter and the frame after it.
    std::pair<int, int> tick() {
        // Counts on from where the last call stopped, so the result is exactly one step if the
        // frames before it ended on a tick boundary.
        frames(kTickFrames);
        return {eye()->getTag(), frame()};
    }

    GirlCharacter girl;

private:
    engine::Layer* m_layer = nullptr;
};

// images and zOrders run in parallel, indexed by Part value. Salon has six entries, as it builds
// no hair.
struct LayoutCase {
    const char* name;
    Host host;
    std::vector<std::string> images;  // in drawing order, look 2
    std::vector<int> zOrders;
};

class GirlLayoutTest : public GirlCharacterTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(GirlLayoutTest, PartsStandInTheirJobsLayoutAndDrawInCreationOrder) {
    const LayoutCase& c = GetParam();
    std::vector<Part> created;
    girl.build(host(), c.host, 2, [&](Part part, engine::Sprite* sprite) {
        // The part must already be stored in the girl when the callback receives its sprite.
        EXPECT_EQ(sprite, girl.part(part));
        created.push_back(part);
    });
    // Fatal, since the loop below indexes created with k and would read past the end of a shorter
    // list.
    ASSERT_EQ(created.size(), c.images.size());
    ASSERT_EQ(host()->getChildrenCount(), c.images.size());

    // One table serves the three jobs by part index; Salon stops after six and leaves the hair's
    // point unread. Index 2 holds the irises, the same point irisBase() must return.
    const Point positions[] = {{703, 145}, {680, 447}, {680, 449}, {680, 467}, {681, 452}, {680, 278}, {725.5f, 384}};
    const auto& drawn = host()->getSortedChildren();
    for (std::size_t k = 0; k < c.images.size(); ++k) {
        SCOPED_TRACE(c.images[k]);
        engine::Sprite* sprite = girl.part(created[k]);
        EXPECT_EQ(created[k], Part(k)) << "created in the order of the table";
        EXPECT_EQ(sprite->imageName(), c.images[k]);
        EXPECT_EQ(sprite->getPosition(), positions[k]);
        EXPECT_EQ(sprite->getLocalZOrder(), c.zOrders[k]);
        EXPECT_EQ(sprite->getScaleX(), 1.0f);
        EXPECT_EQ(sprite->getScaleY(), 1.0f);
        EXPECT_EQ(sprite->getParent(), host());
        // Spa is left out because its z-orders differ: the first four parts have 0, while eyes,
        // lips and towel have 7, which leaves 1 to 6 free between the face and the eyes.
        if (c.host != Host::Spa) {
            EXPECT_EQ(drawn[k], sprite) << "equal z-orders draw in creation order";
        }
    }
    if (c.host == Host::Salon) {
        EXPECT_EQ(girl.part(Part::Hair), nullptr);
    }
    EXPECT_EQ(girl.irisBase(), Point(680, 449));
    EXPECT_EQ(eye()->getTag(), c.host == Host::MakeUp ? engine::Node::kInvalidTag : 1)
        << "the blink counter starts at 1 where the girl blinks";
    EXPECT_EQ(runningActions(eye()), 0u) << "nothing runs before the job starts the blink";
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, GirlLayoutTest,
    ::testing::Values(
        LayoutCase{"MakeUp", Host::MakeUp,
                   {"HSM_Girl_Body_2.png", "HSM_Girl_White_Part.png", "MV_UseItem_1_2.png", "HSM_Girl_Face_2.png",
                    "MV_UseItem_2_2.png", "HSM_Girl_Lip_2.png", "HSM_Girl_Hair_2.png"},
                   {0, 0, 0, 0, 0, 0, 0}},
        LayoutCase{"Spa", Host::Spa,
                   {"HSM_Girl_Body_2.png", "HSM_Girl_White_Part.png", "MV_UseItem_1_2.png", "HSM_Girl_Face_2.png",
                    "MV_UseItem_2_2.png", "HSM_Girl_Lip_2.png", "HSM_Girl_Hair_Towel.png"},
                   {0, 0, 0, 0, 7, 7, 7}},
        LayoutCase{"Salon", Host::Salon,
                   {"HSM_Girl_Body_2.png", "HSM_Girl_White_Part.png", "MV_UseItem_1_2.png", "HSM_Girl_Face_2.png",
                    "HSM_Girl_EyeClose_2_4.png", "HSM_Girl_Lip_2.png"},
                   {0, 0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

TEST_F(GirlCharacterTest, TheLookIsDrawnAsRandomModThreePlusOneAndNamesEveryFile) {
    // 0 % 3 + 1 = 1, 4 gives 2 and 5 gives 3. 0xFFFFFFFF is divisible by 3 and gives 1; taken as a
    // signed -1 it would give 0, outside the looks 1 to 3.
    scriptRandom({0, 4, 5, 0xFFFFFFFFu});
    EXPECT_EQ(GirlCharacter::drawLook(), 1);
    EXPECT_EQ(GirlCharacter::drawLook(), 2);
    EXPECT_EQ(GirlCharacter::drawLook(), 3);
    EXPECT_EQ(GirlCharacter::drawLook(), 1);
    girl.build(host(), Host::MakeUp, 3);
    EXPECT_EQ(girl.part(Part::Body)->imageName(), "HSM_Girl_Body_3.png");
    EXPECT_EQ(girl.part(Part::Hair)->imageName(), "HSM_Girl_Hair_3.png");
    EXPECT_EQ(GirlCharacter::eyeFrameImage(3, 1), "HSM_Girl_EyeClose_3_1.png");
}

// Every tick draws a random value; with r & 15 = 0 the counter resets on the 35th tick after
// the last reset, with 15 on the 50th: blinks come 5.25 to 7.5 s apart.
TEST_F(GirlCharacterTest, TheIdleBlinkShowsItsSixFramesAfterEveryResetAtTheScriptedTick) {
    struct Case {
        std::uint32_t random;
        int resetTick;
    };
    // The counter rises by one a tick from 1, so it stands at 35 before the 35th tick. The limit
    // is thus 35 + (r & 15): 35 for the earliest value, 50 for the latest.
    for (const Case c : {Case{kEarliest, 35}, Case{kLatest, 50}}) {
        SCOPED_TRACE(c.resetTick);
        // The second pass reuses the girl while her first blink is still running. Starting again
        // must replace that blink, or the counter would advance twice a tick.
        if (!girl.eyeLayer()) build(Host::Spa);
        eye()->setTag(1);
        scriptRandom(std::vector<std::uint32_t>(200, c.random));
        girl.startEyeBlink();
        // The first blink starts at once: the counter is 1.
        const int blink[] = {3, 2, 1, 2, 3, 4};
        frames(kTickFrames - 1);
        EXPECT_EQ(eye()->getTag(), 1) << "no tick before 0.15 s";
        frames(1);
        EXPECT_EQ(eye()->getTag(), 2);
        EXPECT_EQ(frame(), blink[0]);
        // Tick k leaves the counter at k + 1 and shows blink[k - 1]: tick 3 gives (4, 1), shut,
        // and tick 6 gives (7, 4), open again.
        for (int k = 2; k <= 6; ++k) EXPECT_EQ(tick(), std::make_pair(k + 1, blink[k - 1])) << k;
        // Open until the reset, which comes when the counter has reached the limit.
        const std::size_t before = rt().random().pending();
        for (int k = 7; k < c.resetTick; ++k) ASSERT_EQ(tick(), std::make_pair(k + 1, 4)) << k;
        // The loop ran ticks 7 to resetTick - 1, which makes 28 draws for 35 and 43 for 50.
        EXPECT_EQ(before - rt().random().pending(), std::size_t(c.resetTick - 7)) << "one draw per tick";
        // The reset takes a tick of its own: the counter is back at 1 with the eye open, and the
        // lid starts down one tick later.
        EXPECT_EQ(tick(), std::make_pair(1, 4)) << "the reset shows the open eye";
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(tick(), std::make_pair(k + 1, blink[k - 1])) << k;
    }
}

struct StepCase {
    int startCounter;
    std::vector<std::pair<int, int>> closing;    // (counter, frame) after each tick
    std::vector<std::pair<int, int>> reopening;  // the same, up to the open end
};

class GirlEyeStepTest : public GirlCharacterTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(GirlEyeStepTest, ClosingHoldsTheClosedFrameAndReopeningEndsOpenThenPauses) {
    const StepCase& c = GetParam();
    build(Host::Salon);
    for (bool closing : {true, false}) {
        SCOPED_TRACE(closing ? "closing" : "reopening");
        eye()->setTag(c.startCounter);
        // Both directions run on one girl, so the counter and the texture are set afresh in each
        // pass; the texture need not agree with the counter.
        eye()->setTexture(GirlCharacter::eyeFrameImage(2, 4));
        scriptRandom({0});  // the reopening's pause: 3.0 s
        if (closing)
            girl.stopEyeBlink(true);
        else
            girl.startEyeBlinkFromStop();
        // The answer follows the request, not the picture: no tick has run yet.
        EXPECT_EQ(girl.eyesClosed(), closing);
        for (const auto& expected : closing ? c.closing : c.reopening) EXPECT_EQ(tick(), expected);
        if (closing) {
            EXPECT_EQ(runningActions(eye()), 0u) << "held shut, nothing runs";
            EXPECT_EQ(tick(), c.closing.back());
        } else {
            EXPECT_EQ(frame(), 4);
            // The 3.0 s pause lasts 20 ticks, so during this one the counter and the frame must
            // stand still.
            EXPECT_EQ(tick(), c.reopening.back()) << "the pause";
            EXPECT_EQ(runningActions(eye()), 1u);
        }
    }
}

// Closing counts up to 4 from 1, 2 or 3 and down to 4 from 5, 6, 7 or 8. From 4 itself it makes a
// whole lap, down to 1, round to 7 and down again, in seven ticks. From 20, an idle counter, it
// goes to 1 first and then down from 7. Reopening runs away from 4 to an open frame: 3 goes back
// over 2 to 1, while 5 goes on over 6 to 7.
INSTANTIATE_TEST_SUITE_P(
    FromEveryCounter, GirlEyeStepTest,
    ::testing::Values(StepCase{1, {{2, 3}, {3, 2}, {4, 1}}, {{7, 4}}},
                      StepCase{2, {{3, 2}, {4, 1}}, {{1, 4}}},
                      StepCase{3, {{4, 1}}, {{2, 3}, {1, 4}}},
                      StepCase{4, {{3, 2}, {2, 3}, {1, 4}, {7, 4}, {6, 3}, {5, 2}, {4, 1}}, {{5, 2}, {6, 3}, {7, 4}}},
                      StepCase{5, {{4, 1}}, {{6, 3}, {7, 4}}},
                      StepCase{6, {{5, 2}, {4, 1}}, {{7, 4}}},
                      StepCase{7, {{6, 3}, {5, 2}, {4, 1}}, {{1, 4}}},
                      StepCase{8, {{7, 4}, {6, 3}, {5, 2}, {4, 1}}, {{1, 4}}},
                      StepCase{20, {{1, 4}, {7, 4}, {6, 3}, {5, 2}, {4, 1}}, {{1, 4}}}));

// The pause after a reopen is 3 + 1.5 × r / (2^32 − 1) seconds; then the idle blink resumes
// from the counter the reopen reached.
TEST_F(GirlCharacterTest, AfterAReopenTheIdleBlinkResumesAfterTheScriptedPause) {
    struct Case {
        std::uint32_t random;
        int pauseFrames;
    };
    build(Host::Spa);
    // At 60 frames a second, 0 gives 3.0 s or 180 frames, the half-way value 3.75 s or 225, and
    // the maximum 4.5 s or 270.
    for (const Case c : {Case{0, 180}, Case{0x80000000u, 225}, Case{0xFFFFFFFFu, 270}}) {
        SCOPED_TRACE(c.pauseFrames);
        eye()->setTag(4);
        girl.startEyeBlinkFromStop();
        // The first value is for the pause, the second for the first idle tick. Scripting them
        // after the call works because the pause is drawn later, not when the reopening is
        // requested.
        scriptRandom({c.random, kEarliest});
        frames(3 * kTickFrames);  // 5, 6, 7: open at the third tick
        ASSERT_EQ(eye()->getTag(), 7);
        frames(c.pauseFrames - 1);
        EXPECT_EQ(eye()->getTag(), 7) << "still pausing";
        // Together with the frames already run this makes the pause plus nine frames, the end of
        // the first idle tick.
        frames(kTickFrames + 1);
        EXPECT_EQ(eye()->getTag(), 8) << "the first idle tick, 0.15 s after the pause";
        EXPECT_EQ(frame(), 4);
    }
}

TEST_F(GirlCharacterTest, ACloseDuringThePauseDropsThePendingRestart) {
    build(Host::Spa);
    eye()->setTag(1);
    scriptRandom(std::vector<std::uint32_t>(100, kEarliest));
    girl.stopEyeBlink(true);
    frames(3 * kTickFrames);
    ASSERT_EQ(frame(), 1);
    girl.startEyeBlinkFromStop();
    frames(3 * kTickFrames);  // 5, 6, 7
    ASSERT_EQ(frame(), 4);
    advance(1.0);
    girl.stopEyeBlink(true);  // from 7: 6, 5, 4
    EXPECT_TRUE(girl.eyesClosed());
    // Longer than the longest possible pause of 4.5 s, so a restart left pending would have moved
    // the counter off 4 by now.
    advance(6.0);
    EXPECT_EQ(frame(), 1) << "no idle blink came back";
    EXPECT_EQ(eye()->getTag(), 4);
}

TEST_F(GirlCharacterTest, TwoReopensInARowStillEndOpenWithOnePause) {
    build(Host::Salon);
    eye()->setTag(4);
    girl.startEyeBlinkFromStop();
    EXPECT_EQ(tick(), std::make_pair(5, 2));
    // The second request takes over from the counter the first one reached. Two machines running
    // side by side would skip a step here or leave two pauses behind.
    girl.startEyeBlinkFromStop();  // from 5: on to 6, 7
    EXPECT_EQ(tick(), std::make_pair(6, 3));
    EXPECT_EQ(tick(), std::make_pair(7, 4));
    EXPECT_EQ(runningActions(eye()), 1u) << "one pause";
    EXPECT_FALSE(girl.eyesClosed());
}

TEST_F(GirlCharacterTest, AReopenWhileIdleWrapsToOneSoTheNextBlinkStartsAtOnce) {
    build(Host::Spa);
    // 12 lies in the idle stretch with the eye open, so reopening has no lid to lift and goes to 1
    // in one tick. A reopening that ends at 7 instead idles on through 8 until the next reset.
    eye()->setTag(12);
    scriptRandom({0, kEarliest});
    girl.startEyeBlinkFromStop();
    EXPECT_EQ(tick(), std::make_pair(1, 4));
    advance(3.0);
    EXPECT_EQ(tick(), std::make_pair(2, 3)) << "the blink starts on the first idle tick";
}

TEST_F(GirlCharacterTest, TheIrisesMoveOnePercentTowardTheFingerAndReturnExactly) {
    build(Host::MakeUp);
    struct Case {
        Point finger;
        Point irises;
    };
    // The offset is a hundredth of the way from the base (680, 449) to the finger: 780 gives 680 +
    // 1 = 681, and (0, 0) gives 680 - 6.8 and 449 - 4.49. It is taken from the base, not from
    // where the last case left the irises, so moves do not add up.
    for (const Case c : {Case{{780, 449}, {681, 449}}, Case{{580, 349}, {679, 448}}, Case{{0, 0}, {673.2f, 444.51f}}}) {
        girl.followFinger(c.finger);
        EXPECT_FLOAT_EQ(girl.irises()->getPositionX(), c.irises.x);
        EXPECT_FLOAT_EQ(girl.irises()->getPositionY(), c.irises.y);
    }
    girl.returnIrises();
    EXPECT_EQ(girl.irises()->getPosition(), Point(680, 449));
}

}  // namespace
