// Babysitting played as a player plays it: the numbers tapped, the questions read off the board
// and answered, at every level to the Done button and the popup.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "jobs/household/BabysittingView.h"
#include "jobs/household/BabysittingViewData.h"
#include "shell/CongratulationPopup.h"
#include "shell/LevelMap.h"
#include "shell/globals.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::Point;
namespace bs = babysitting;

// What the board shows, as a player reads it.
struct Board {
    int balls = 0;      // on the board itself
    char sign = 0;      // '+', '-' or none
    int first = -1;     // balls of the first group panel, -1 without one
    int second = -1;
    int answer() const { return sign == '+' ? first + second : sign == '-' ? first - second : balls; }
};

class BabysittingTest : public engine_test::ShellFixture {
protected:
    explicit BabysittingTest(engine::Size window = engine::Size(1024, 768)) : ShellFixture(window) {}
    // Job 5 at level L, opened through the job table; `randoms` draw the first question.
    BabysittingView* openJob(int level, std::vector<std::uint32_t> randoms = {}, bool waitForInput = true) {
        return openJobAtLevel<BabysittingView>(5, level, std::move(randoms), waitForInput);
    }
    static int ballsOn(const engine::Node* panel) {
        int balls = 0;
        for (const engine::Node* child : panel->getChildren()) balls += child->imageName() == "BS_Ball.png";
        return balls;
    }
    static Board read(const BabysittingView* job) {
        Board board;
        board.balls = ballsOn(job->board());
        std::vector<const engine::Node*> groups;
        for (const engine::Node* child : job->board()->getChildren()) {
            if (child->imageName() == "BS_plus.png") board.sign = '+';
            if (child->imageName() == "BS_minus.png") board.sign = '-';
            if (child->imageName() == "BS_BgPanel.jpg") groups.push_back(child);
        }
        if (groups.size() == 2) {
            board.first = ballsOn(groups[0]);
            board.second = ballsOn(groups[1]);
        }
        return board;
    }
    // Random values that draw a question of the kind whose answer differs from `previous`, with
    // the level-5 draw of the kind first.
    static std::vector<std::uint32_t> questionDraw(int level, int kind, int previous) {
        std::vector<std::uint32_t> values;
        if (level == 5) values.push_back(kind == bs::kSubtraction ? 0u : 1u);
        if (kind == bs::kCountBalls) {
            values.push_back(std::uint32_t(previous % 9));  // previous % 9 + 1 balls
        } else if (kind == bs::kSubtraction) {
            values.push_back(7u);                                     // 8
            values.push_back(std::uint32_t(7 - (previous + 1) % 8));  // minus 8 − (previous + 1) % 8
        } else {
            values.push_back(0u);                          // 1
            values.push_back(std::uint32_t(previous % 8));  // plus previous % 8 + 1
        }
        return values;
    }
    // The small bursts of a right answer draw their sounds first.
    static std::vector<std::uint32_t> afterRightAnswer(const BabysittingView* job, std::vector<std::uint32_t> next) {
        std::vector<std::uint32_t> values(job->gameKind() == bs::kCountBalls ? 1u : 3u, 0u);
        values.insert(values.end(), next.begin(), next.end());
        return values;
    }
    // Reads the question off the board, taps its answer and waits for the next question, which
    // is of the kind given.
    void answerRight(BabysittingView* job, int nextKind) {
        const int answer = read(job).answer();
        ASSERT_EQ(answer, job->board()->getTag()) << "the board shows its answer";
        scriptRandom(afterRightAnswer(job, questionDraw(job->level(), nextKind, answer)));
        const int sounds = played(numberSound(answer));
        tapNode(job->number(answer));
        EXPECT_EQ(played(numberSound(answer)), sounds + 1);
        advance(1.0);
    }
    static std::string numberSound(int i) { return "Numbers_" + std::to_string(i) + ".mp3"; }
    int played(const std::string& file) { return engine_test::effectsPlayed(audioLog(), file); }
    int sparkles() { return played("Sparkle_1.mp3") + played("Sparkle_2.mp3"); }
    static bool doneIsUp(const BabysittingView* job) { return job->doneButton()->getNumberOfRunningActions() > 0; }
    // Taps Done once it is up and checks the popup and what Shop stores.
    void finishWithDone(BabysittingView* job, int level) {
        advance(0.3);  // grown to full size
        const std::size_t writes = settingsLog().size();
        tapNode(job->doneButton());
        EXPECT_EQ(job->homeButton()->getOpacity(), 254);
        advance(0.35);
        EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());
        advance(0.05);
        const auto popups = nodesOfClass<CongratulationPopup>();
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0]->getParent(), job);
        EXPECT_EQ(popups[0]->getLocalZOrder(), 1000);
        EXPECT_EQ(popups[0]->reward(), 50 + 20 * level);
        EXPECT_EQ(engine_test::writesSince(settingsLog(), writes).size(), 0u) << "the job saves nothing";
        tapNode(popups[0]->shopButton());
        EXPECT_EQ(settings().getInteger(keys::userLevelAt(5)), level);
    }
};

TEST_F(BabysittingTest, LevelOneLaysTheNumbersOutInTwoRowsWithRingsAndBounces) {
    BabysittingView* job = openJob(1, {}, false);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->gameKind(), bs::kLearn);
    EXPECT_EQ(job->background()->imageName(), "BS_Bg.jpg");
    EXPECT_EQ(job->board()->imageName(), "BS_BgPanel.jpg");
    EXPECT_FALSE(job->board()->isFlippedY());
    EXPECT_EQ(job->board()->getChildrenCount(), 0u) << "no question at level 1";
    for (int i = 0; i < bs::kNumberCount; ++i) {
        SCOPED_TRACE(i);
        engine::Sprite* number = job->number(i);
        EXPECT_EQ(number->imageName(), "BS_Number_" + std::to_string(i) + ".png");
        EXPECT_EQ(number->getPosition(), bs::learnPosition(i));
        EXPECT_EQ(number->getScale(), 1.0f);
        EXPECT_EQ(number->getLocalZOrder(), 0);
        ASSERT_EQ(number->getChildrenCount(), 1u);
        const engine::Node* ring = number->getChildren()[0];
        EXPECT_EQ(ring->imageName(), "RoundIndication.png");
        EXPECT_EQ(ring->getPosition(), Point(45, 60)) << "at the centre of the number";
    }
    EXPECT_EQ(bs::learnPosition(4), Point(800, 400));
    EXPECT_EQ(bs::learnPosition(9), Point(800, 200));

    engine::Sprite* done = job->doneButton();
    EXPECT_EQ(done->getPosition(), Point(130 + 969, 713));
    EXPECT_EQ(done->getLocalZOrder(), 100);
    EXPECT_EQ(done->getScale(), 0.0f);
    EXPECT_GT(worldBox(done).midX() + 40, 1000.0f) << "near the right edge under the squeeze";

    // Number 3 bounces from 3 s on, once every 11 s; number 0 at once.
    advance(0.125);
    EXPECT_GT(job->number(0)->getScale(), 1.0f);
    EXPECT_EQ(job->number(3)->getScale(), 1.0f);
    advance(3.0);
    EXPECT_GT(job->number(3)->getScale(), 1.0f);
    EXPECT_EQ(job->number(0)->getScale(), 1.0f);
}

TEST_F(BabysittingTest, LevelsTwoToFiveShowAStripOfNumbersUnderAFlippedBoard) {
    BabysittingView* job = openJob(2, {}, false);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->gameKind(), bs::kShowCount);
    EXPECT_TRUE(job->board()->isFlippedY());
    EXPECT_EQ(job->questionNumber(), 1);
    EXPECT_EQ(job->board()->getChildrenCount(), 0u) << "empty until a number is tapped";
    for (int i = 0; i < bs::kNumberCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(job->number(i)->getPosition(), Point(90 + 94.0f * float(i), 90));
        EXPECT_EQ(job->number(i)->getScale(), 0.8f);
        EXPECT_EQ(job->number(i)->getLocalZOrder(), 1);
        EXPECT_EQ(job->number(i)->getChildrenCount(), 0u);
    }
    // The colour wave: number i turns red from i seconds on.
    advance(0.3);
    EXPECT_EQ(job->number(0)->getColor(), bs::kRed);
    EXPECT_EQ(job->number(2)->getColor(), bs::kWhite);
    advance(2.0);
    EXPECT_EQ(job->number(2)->getColor(), bs::kRed);
    EXPECT_EQ(job->number(0)->getColor(), bs::kWhite);
}

// A damaged store's completion count still plays a level of the table: 99 plays level 5, a
// negative count level 1.
TEST_F(BabysittingTest, ADamagedStoredLevelPlaysALevelOfTheTable) {
    for (const auto& [stored, level] : {std::pair{99, 5}, {-7, 1}}) {
        SCOPED_TRACE(stored);
        BabysittingView* job = openJob(stored + 1, {}, false);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->level(), level);
        EXPECT_EQ(job->gameKind() >= bs::kSubtraction ? 5 : job->gameKind(), level);
    }
}

TEST_F(BabysittingTest, NoTouchReachesTheJobBeforeTwoSeconds) {
    BabysittingView* job = openJob(1, {}, false);
    ASSERT_NE(job, nullptr);
    advance(1.9);
    tapNode(job->number(4));
    backKey();
    EXPECT_EQ(played(numberSound(4)), 0);
    EXPECT_EQ(runningLayer<BabysittingView>(), job);
    advance(0.1);
    tapNode(job->number(4));
    EXPECT_EQ(played(numberSound(4)), 1);
}

TEST_F(BabysittingTest, LevelOneTapsEveryNumberAndTheTenthBringsDoneWithOneBurst) {
    BabysittingView* job = openJob(1);
    ASSERT_NE(job, nullptr);
    tapNode(job->number(7));
    EXPECT_EQ(played(numberSound(7)), 1);
    EXPECT_EQ(job->number(7)->getChildrenCount(), 0u) << "its ring goes";
    EXPECT_EQ(job->number(7)->getTag(), bs::kTappedTag);

    // Ignored during its own 0.8 s flash, while the others react.
    tapNode(job->number(7));
    tapNode(job->number(8));
    EXPECT_EQ(played(numberSound(7)), 1);
    EXPECT_EQ(played(numberSound(8)), 1);
    advance(0.8);
    EXPECT_EQ(job->number(7)->getColor(), (engine::Color3B{100, 100, 200})) << "it stays tinted";
    tapNode(job->number(7));
    EXPECT_EQ(played(numberSound(7)), 2) << "sound and flash again, nothing else";
    EXPECT_FALSE(doneIsUp(job));

    for (int i : {0, 1, 2, 3, 4, 5, 6, 9}) {
        EXPECT_FALSE(doneIsUp(job));
        tapNode(job->number(i));
    }
    EXPECT_EQ(played(numberSound(9)), 1);
    EXPECT_TRUE(doneIsUp(job)) << "at the touch that tags the tenth number";
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    advance(0.8);
    tapNode(job->number(3));
    EXPECT_EQ(played("ViewDone.mp3"), 1) << "the burst plays once";
    finishWithDone(job, 1);
}

TEST_F(BabysittingTest, LevelTwoShowsThatManyBallsForEachNumberAndTheMinusForZero) {
    BabysittingView* job = openJob(2);
    ASSERT_NE(job, nullptr);
    tapNode(job->number(0));
    Board board = read(job);
    EXPECT_EQ(board.sign, '-');
    EXPECT_EQ(board.balls, 0);
    EXPECT_EQ(sparkles(), 1);
    const auto bursts = nodesOfClass<engine::ParticleSystem>(job);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->getPosition(), bs::kMiddleBurst);

    for (int n = 9; n >= 1; --n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(doneIsUp(job));
        tapNode(job->number(n));
        EXPECT_EQ(played(numberSound(n)), 1);
        board = read(job);
        EXPECT_EQ(board.sign, 0) << "each tap replaces what the board showed";
        ASSERT_EQ(board.balls, n);
        for (int k = 0; k < n; ++k)
            EXPECT_EQ(job->board()->getChildren()[std::size_t(k)]->getPosition(), BabysittingView::getPositionInPanel(k, n));
    }
    EXPECT_TRUE(doneIsUp(job));
    EXPECT_EQ(played("ViewDone.mp3"), 0) << "no big burst at level 2";

    // The squash ends at 0.85; the number reacts again once it has ended.
    advance(1.0);
    EXPECT_EQ(job->number(1)->getScale(), 0.85f);
    finishWithDone(job, 2);
}

struct DrawCase {
    const char* name;
    int level;
    std::vector<std::uint32_t> randoms;
    int kind;
    Board shown;
};

class BabysittingDrawTest : public BabysittingTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(BabysittingDrawTest, TheFirstQuestionIsDrawnFromTheRandomValues) {
    const DrawCase& c = GetParam();
    BabysittingView* job = openJob(c.level, c.randoms, false);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->gameKind(), c.kind);
    const Board board = read(job);
    EXPECT_EQ(board.balls, c.shown.balls);
    EXPECT_EQ(board.sign, c.shown.sign);
    EXPECT_EQ(board.first, c.shown.first);
    EXPECT_EQ(board.second, c.shown.second);
    EXPECT_EQ(job->board()->getTag(), c.shown.answer());
    EXPECT_EQ(job->previousAnswer(), c.shown.answer());
    EXPECT_EQ(job->questionNumber(), 1);

    if (c.shown.sign == 0) return;
    // The groups stand in their panels, which show nothing of their own.
    std::vector<const engine::Node*> groups;
    for (const engine::Node* child : job->board()->getChildren()) {
        if (child->imageName() == "BS_plus.png" || child->imageName() == "BS_minus.png") {
            EXPECT_EQ(child->getPosition(), bs::kSign);
        }
        if (child->imageName() == "BS_BgPanel.jpg") groups.push_back(child);
    }
    ASSERT_EQ(groups.size(), 2u);
    for (std::size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(groups[g]->getPosition(), bs::kGroupPanels[g]);
        EXPECT_EQ(groups[g]->getScale(), 0.7f);
        EXPECT_EQ(groups[g]->getOpacity(), 0);
        const int count = g == 0 ? c.shown.first : c.shown.second;
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(groups[g]->getChildren()[std::size_t(k)]->getPosition(), BabysittingView::getPositionInPanel(k, count));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Questions, BabysittingDrawTest,
    ::testing::Values(
        DrawCase{"CountFiveBalls", 3, {4}, bs::kCountBalls, Board{5, 0, -1, -1}},
        DrawCase{"CountNineBalls", 3, {17}, bs::kCountBalls, Board{9, 0, -1, -1}},
        // No sum above 9: the larger group gives way, b when they are equal.
        DrawCase{"EightPlusEightBecomesFivePlusFour", 4, {7, 7}, bs::kAddition, Board{0, '+', 5, 4}},
        DrawCase{"FourPlusEightBecomesFourPlusFive", 4, {3, 7}, bs::kAddition, Board{0, '+', 4, 5}},
        DrawCase{"TwoPlusThree", 4, {0xFFFFFFF9u, 2}, bs::kAddition, Board{0, '+', 2, 3}},
        DrawCase{"LevelFiveAddition", 5, {1, 0, 1}, bs::kMixedAddition, Board{0, '+', 1, 2}},
        DrawCase{"LevelFiveSubtraction", 5, {0, 6, 1}, bs::kSubtraction, Board{0, '-', 7, 2}},
        // 3 − 6 becomes 6 − 6, whose 0 is the previous answer at the start: drawn again.
        DrawCase{"TheFirstSubtractionIsNeverZero", 5, {0, 2, 5, 6, 1}, bs::kSubtraction, Board{0, '-', 7, 2}}),
    [](const ::testing::TestParamInfo<DrawCase>& param) { return std::string(param.param.name); });

TEST_F(BabysittingTest, TwoQuestionsInARowNeverShareTheirAnswer) {
    BabysittingView* job = openJob(3, {4});
    ASSERT_NE(job, nullptr);
    ASSERT_EQ(read(job).answer(), 5);
    // One sparkle, then 5 again (drawn anew), then 7.
    scriptRandom({0, 4, 6});
    tapNode(job->number(5));
    advance(1.0);
    EXPECT_EQ(read(job).balls, 7);
    EXPECT_EQ(job->questionNumber(), 2);

    // Level 5: a subtraction whose first group is the smaller asks 0, with both groups equal.
    BabysittingView* mixed = openJob(5, {1, 0, 1});
    ASSERT_NE(mixed, nullptr);
    ASSERT_EQ(read(mixed).answer(), 3);
    scriptRandom({0, 0, 0, 0, 1, 4});
    tapNode(mixed->number(3));
    advance(1.0);
    const Board board = read(mixed);
    EXPECT_EQ(board.sign, '-');
    EXPECT_EQ(board.first, 5);
    EXPECT_EQ(board.second, 5);
    EXPECT_EQ(mixed->board()->getTag(), 0);
    EXPECT_EQ(mixed->gameKind(), bs::kSubtraction);
}

// Right: the number's sound, bursts, a flash and 1.0 s with the numbers locked; wrong: a buzz
// and a red flash, nothing locked.
struct AnswerCase {
    int level;
    std::vector<std::uint32_t> randoms;  // the first question
    int answer;
    std::vector<Point> bursts;
};

class BabysittingAnswerTest : public BabysittingTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(BabysittingAnswerTest, RightAndWrongAnswers) {
    const AnswerCase& c = GetParam();
    BabysittingView* job = openJob(c.level, c.randoms);
    ASSERT_NE(job, nullptr);
    ASSERT_EQ(read(job).answer(), c.answer);
    const int wrong = (c.answer + 1) % 10;
    const int other = (c.answer + 2) % 10;

    tapNode(job->number(wrong));
    EXPECT_EQ(played("wrongActivity.mp3"), 1);
    EXPECT_EQ(played(numberSound(wrong)), 0);
    frames(11);  // 0.2 s since the touch went down: the first tint is over
    EXPECT_EQ(job->number(wrong)->getColor(), bs::kRed);
    tapNode(job->number(wrong));
    EXPECT_EQ(played("wrongActivity.mp3"), 1) << "ignored during its own flash";
    tapNode(job->number(other));
    EXPECT_EQ(played("wrongActivity.mp3"), 2) << "no lock after a wrong answer";
    EXPECT_EQ(job->questionNumber(), 1);
    advance(0.8);
    EXPECT_EQ(job->number(wrong)->getColor(), bs::kWhite);

    tapNode(job->number(c.answer));
    EXPECT_EQ(played(numberSound(c.answer)), 1);
    std::vector<Point> bursts;
    for (const engine::ParticleSystem* burst : nodesOfClass<engine::ParticleSystem>(job)) bursts.push_back(burst->getPosition());
    EXPECT_EQ(bursts, c.bursts);
    EXPECT_EQ(runningActions(job->background()), 1u);

    // Locked for 1.0 s: numbers are ignored, home still reacts (tested elsewhere), then the next
    // question comes.
    advance(0.5);
    tapNode(job->number(wrong));
    EXPECT_EQ(played("wrongActivity.mp3"), 2);
    advance(0.4);
    EXPECT_EQ(job->questionNumber(), 1);
    advance(0.1);
    EXPECT_EQ(job->questionNumber(), 2);
    EXPECT_NE(read(job).answer(), c.answer);
    EXPECT_EQ(job->number(c.answer)->getColor(), bs::kWhite) << "the flash ends white";
}

INSTANTIATE_TEST_SUITE_P(Kinds, BabysittingAnswerTest,
                         ::testing::Values(AnswerCase{3, {6}, 7, {bs::kMiddleBurst}},
                                           AnswerCase{4, {2, 3}, 7, {bs::kMiddleBurst, bs::kGroupBursts[0], bs::kGroupBursts[1]}},
                                           AnswerCase{5, {0, 7, 2}, 5, {bs::kMiddleBurst, bs::kGroupBursts[0], bs::kGroupBursts[1]}}));

// The Done button comes up at the first touch made while question 3 × L is on show, whatever
// that touch hit; at level 5 at question 15 whatever its kind (the kind changes with every
// question there, so it cannot stand for the level).
struct GoalCase {
    const char* name;
    int level;
    int (*kindOf)(int question);
};

int countKind(int) { return bs::kCountBalls; }
int additionKind(int) { return bs::kAddition; }
// Question 15 an addition, 18 a subtraction: the case that never ended when the goal was taken
// from the kind.
int oddAdditions(int question) { return question % 2 == 1 ? bs::kMixedAddition : bs::kSubtraction; }
int oddSubtractions(int question) { return question % 2 == 1 ? bs::kSubtraction : bs::kMixedAddition; }

class BabysittingGoalTest : public BabysittingTest, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(BabysittingGoalTest, DoneComesUpAtQuestionThreeTimesTheLevel) {
    const GoalCase& c = GetParam();
    BabysittingView* job = openJob(c.level, questionDraw(c.level, c.kindOf(1), 0));
    ASSERT_NE(job, nullptr);
    const int goal = 3 * c.level;
    for (int question = 1; question < goal; ++question) {
        SCOPED_TRACE(question);
        ASSERT_EQ(job->questionNumber(), question);
        ASSERT_EQ(job->gameKind(), c.kindOf(question));
        tapNode(job->doneButton());  // not up: nothing there
        EXPECT_EQ(played("TapButton.mp3"), 0);
        answerRight(job, c.kindOf(question + 1));
        EXPECT_FALSE(doneIsUp(job));
        EXPECT_EQ(job->doneButton()->getScale(), 0.0f);
    }
    ASSERT_EQ(job->questionNumber(), goal);
    EXPECT_EQ(job->gameKind(), c.kindOf(goal));
    tap(600, 600);  // a touch that hits nothing brings it up
    EXPECT_TRUE(doneIsUp(job));

    // Questions go on as before; Done stays up.
    for (int question = goal; question < goal + 3; ++question) answerRight(job, c.kindOf(question + 1));
    EXPECT_EQ(job->questionNumber(), goal + 3);
    EXPECT_TRUE(doneIsUp(job));
    finishWithDone(job, c.level);
}

INSTANTIATE_TEST_SUITE_P(Levels, BabysittingGoalTest,
                         ::testing::Values(GoalCase{"Level3", 3, &countKind}, GoalCase{"Level4", 4, &additionKind},
                                           GoalCase{"Level5WithQuestion15AnAddition", 5, &oddAdditions},
                                           GoalCase{"Level5WithQuestion15ASubtraction", 5, &oddSubtractions}),
                         [](const ::testing::TestParamInfo<GoalCase>& param) { return std::string(param.param.name); });

TEST_F(BabysittingTest, DoneAndHomeReactDuringTheLockAfterARightAnswer) {
    for (const bool home : {false, true}) {
        SCOPED_TRACE(home ? "home" : "Done");
        BabysittingView* job = openJob(3, questionDraw(3, bs::kCountBalls, 0));
        ASSERT_NE(job, nullptr);
        for (int question = 1; question < 9; ++question) answerRight(job, bs::kCountBalls);
        const int answer = read(job).answer();
        scriptRandom(afterRightAnswer(job, questionDraw(3, bs::kCountBalls, answer)));
        tapNode(job->number(answer));  // question 9 right: Done comes up, the numbers lock
        ASSERT_TRUE(doneIsUp(job));
        ASSERT_GT(runningActions(job->background()), 0u);
        advance(0.3);
        const int taps = played("TapButton.mp3");
        const int stops = engine_test::audioCalls(audioLog(), "stopAllEffects");
        tapNode(home ? job->homeButton() : job->doneButton());
        EXPECT_EQ(played("TapButton.mp3"), taps + 1);
        EXPECT_EQ(job->homeButton()->getOpacity(), 254);
        advance(0.45);
        if (home) {
            EXPECT_TRUE(fadingTo<LevelMap>());
        } else {
            EXPECT_EQ(nodesOfClass<CongratulationPopup>().size(), 1u);
            backKey();  // the job is latched: the popup's own back key answers instead
            EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopAllEffects"), stops);
        }
        advance(2.0);
    }
}

// Home and the back key leave at any point of play; only the back key stops the sounds.
TEST_F(BabysittingTest, HomeAndTheBackKeyLeaveAtAnyPointOfPlay) {
    enum class Moment { InputStarts, WrongFlash, RightLock, DoneUp };
    struct Case {
        const char* name;
        int level;
        Moment moment;
    };
    for (const Case m : {Case{"as input starts", 4, Moment::InputStarts},
                         Case{"during a wrong answer's flash", 4, Moment::WrongFlash},
                         Case{"during the lock after a right answer", 4, Moment::RightLock},
                         Case{"with Done up", 1, Moment::DoneUp}}) {
        for (const bool byBack : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + (byBack ? ", back key" : ", home"));
            BabysittingView* job = openJob(m.level);
            ASSERT_NE(job, nullptr);
            switch (m.moment) {
                case Moment::InputStarts: break;
                case Moment::WrongFlash: tapNode(job->number((read(job).answer() + 1) % 10)); break;
                case Moment::RightLock:
                    tapNode(job->number(read(job).answer()));
                    advance(0.5);
                    break;
                case Moment::DoneUp:
                    for (int i = 0; i < bs::kNumberCount; ++i) tapNode(job->number(i));
                    ASSERT_TRUE(doneIsUp(job));
                    advance(0.5);
                    break;
            }
            leaveForTheMap(job, byBack, [&] { tapNode(job->doneButton()); });
        }
    }
}

class PortraitBabysittingTest : public BabysittingTest {
protected:
    PortraitBabysittingTest() : BabysittingTest(engine::Size(768, 1024)) {}
};

// The portrait places as the game gives them; its Done button, like every job's home button,
// stands off the portrait screen.
TEST_F(PortraitBabysittingTest, APortraitWindowTakesThePortraitPlaces) {
    BabysittingView* job = openJob(4, {2, 3});
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->background()->getPosition(), Point(384, 512));
    EXPECT_EQ(job->board()->getPosition(), Point(384, 512));
    EXPECT_EQ(job->doneButton()->getPosition(), Point(130 + 713, 969));
    EXPECT_EQ(job->getScaleY(), 0.8f);
    tapNode(job->number(7));
    std::vector<Point> bursts;
    for (const engine::ParticleSystem* burst : nodesOfClass<engine::ParticleSystem>(job)) bursts.push_back(burst->getPosition());
    EXPECT_EQ(bursts, (std::vector<Point>{bs::kMiddleBurstPortrait, bs::kGroupBurstsPortrait[0], bs::kGroupBurstsPortrait[1]}));
}

TEST_F(BabysittingTest, BallsOfAGroupStandAtTheTablesPlaces) {
    EXPECT_EQ(BabysittingView::getPositionInPanel(0, 0), Point(504, 448));
    EXPECT_EQ(BabysittingView::getPositionInPanel(0, 1), Point(504, 448));
    EXPECT_EQ(BabysittingView::getPositionInPanel(2, 3), Point(504, 368));
    EXPECT_EQ(BabysittingView::getPositionInPanel(4, 5), Point(684, 368));
    EXPECT_EQ(BabysittingView::getPositionInPanel(3, 8), Point(424, 448));
    EXPECT_EQ(BabysittingView::getPositionInPanel(8, 9), Point(684, 268));
}

}  // namespace
