#pragma once
// Job 5, babysitting: number games on a board, one kind per level: learn the numbers 0 to 9
// (level 1), tap a number to see that many balls (2), count the balls (3), add two groups (4),
// add or subtract two groups (5). Once the level's goal is reached a Done button comes up;
// tapping it opens the congratulation popup. There is no automatic end.
//
// States kept in the sprites: the background's tag counts the questions drawn (levels 2 to 5),
// the board's tag holds the answer on show, a number's tag is 10 once tapped (levels 1 and 2). A
// number reacts only while it runs its one endless action (bounce or colour wave), not while
// its own feedback runs. A right answer locks the numbers for 1.0 s by a delay on the
// background; the Done button reacts before that lock.

#include "jobs/JobScene.h"
#include "jobs/RetainedSprites.h"
#include "jobs/household/BabysittingViewData.h"

class BabysittingView : public JobScene {
public:
    static engine::Scene* createScene();
    BabysittingView() : JobScene(5) {}

    // The kind of game from the level, the numbers laid out, and at levels 2 to 5 the first
    // question.
    void createGame();
    // The next question: the board emptied, the counter raised, a new answer different from the
    // last one.
    void createLevel();
    // Ball index of a group of count balls (0..9), in the panel's own space.
    static engine::Point getPositionInPanel(int index, int count);

    engine::Sprite* doneButton() const { return m_doneButton; }
    engine::Sprite* board() const { return m_board; }
    int gameKind() const { return m_gameKind; }
    engine::Sprite* number(int i) const { return m_numbers.at(std::size_t(i)); }
    int previousAnswer() const { return m_previousAnswer; }
    int level() const { return m_level; }
    // The number of the question on show (levels 2 to 5).
    int questionNumber() const { return m_background->getTag(); }

protected:
    void buildJob() override;
    // The Done button, hidden at scale 0 until the goal is reached.
    void firstStep() override;
    void jobTouchBegan(const engine::Point& point) override;

private:
    void pressDone();
    void tapNumber(int i);
    void answer(int i);
    // A group of balls (0 to 9) on the panel at the layout for its count.
    void showBalls(engine::Node* panel, int count);
    void checkGoal();
    void pulseDone();

    engine::Sprite* m_doneButton = nullptr;
    engine::Sprite* m_board = nullptr;  // parent of everything shown on the board
    int m_gameKind = babysitting::kLearn;
    RetainedSprites m_numbers;
    int m_previousAnswer = 0;
    // Kept beside the kind, which at level 5 changes with every question, for the goal 3 × L.
    int m_level = 1;
};
