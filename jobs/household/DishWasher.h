#pragma once
// Job 1, dish washing: 5 × L dirty pieces lie in a pile; each is washed in three taps (the
// piece flies to the sink, the sponge scrubs it, the washed piece goes to the rack). A
// pulsing ring hints the next tap 2.0 s after the player's last action. The job ends when
// every piece is on the rack.
//
// Piece states, kept in the piece sprite: dirty in the pile (opacity 255, pile scale below
// 0.7), at the sink (255, scale 1.0), washed (150, 0.85), racked (254, its rack scale). The
// sponge is usable at opacity 255 and not at 150.

#include <array>

#include "jobs/JobScene.h"
#include "jobs/household/DishWasherData.h"

class DishWasher : public JobScene {
public:
    static engine::Scene* createScene();
    DishWasher() : JobScene(1) {}

    // Cancels the pending hint first, even while the home gate is closed.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Places the hint ring: on the usable sponge, else on the washed piece, else on the first
    // piece of a kind drawn at random from the first kind still dirty up to L.
    void setIndication();
    // The end test after every rack: all pieces racked ends the job.
    void LevelDone();

    int level() const { return m_level; }
    // Piece k, 1..5 × L (null outside), and its dirt overlay.
    engine::Sprite* piece(int k) const;
    engine::Sprite* dirt(int k) const;
    engine::Sprite* sponge() const { return m_sponge; }
    engine::Sprite* hintRing() const { return m_hintRing; }
    // The piece now between pick and rack, 0 for none.
    int selected() const { return m_selected; }

protected:
    void buildJob() override;
    void firstStep() override;
    void jobTouchBegan(const engine::Point& point) override;
    bool usesBackgroundLock() const override { return true; }

private:
    int pieceCount() const { return dish_washer::kPiecesPerKind * m_level; }
    void buildPiece(int k);
    void hideHint();
    void scheduleHint();
    bool pick(const engine::Point& point);
    bool scrub(const engine::Point& point);
    bool rack(const engine::Point& point);

    engine::Sprite* m_sponge = nullptr;
    engine::Sprite* m_hintRing = nullptr;
    std::array<engine::Sprite*, dish_washer::kPieceSlots> m_pieces{};
    std::array<engine::Sprite*, dish_washer::kPieceSlots> m_dirt{};
    int m_selected = 0;
    int m_level = 1;
};
