#pragma once
// Job 14, food preparation: 16 foods on the scrolling strip, the first 3L + 1 usable. A tap on a
// usable food puts it on the chopping board (the other usable ones lock); a tap on the knife
// saws it for 4 s in a cloud of particles; a tap on the cut food plates it, the plate swinging
// out to the left and back empty, and the locked foods come free again. Each food is prepared
// once; the job ends when the last one has been plated.
//
// State in the sprites: the board's tag is 10 while cut food lies on it (−1 at the start, 1
// after a plating); the knife is usable while its tint's red is 255 (grey, 100, otherwise); the
// background's tag is the number (1..16) of the food in preparation, and a delay on it is the
// busy lock (5.0 s after the knife tap, 2.0 s after the board tap).

#include "jobs/household/ItemStripJob.h"

class FoodPreparationWorker : public ItemStripJob {
public:
    static engine::Scene* createScene();
    // The job layer, or null when it cannot be built.
    static FoodPreparationWorker* create();
    FoodPreparationWorker() : ItemStripJob(14) {}

    engine::Sprite* board() const { return m_board; }
    engine::Sprite* knife() const { return m_knife; }
    engine::Sprite* plate() const { return m_plate; }
    // The cut food that rides on the plate, under its rim.
    engine::Sprite* plateFood() const { return m_plateFood; }

protected:
    void buildJob() override;
    void jobTouchBegan(const engine::Point& point) override;
    bool usesBackgroundLock() const override { return true; }
    // The pick: the food to the board, the other usable foods locked, the knife usable.
    void itemTapped(int i) override;

private:
    void cut();
    void plating();
    // Frees the locked foods; when none was locked, every food is done and the job ends.
    void nextOrEnd();

    engine::Sprite* m_board = nullptr;
    engine::Sprite* m_knife = nullptr;
    engine::Sprite* m_plate = nullptr;
    engine::Sprite* m_plateFood = nullptr;
};
