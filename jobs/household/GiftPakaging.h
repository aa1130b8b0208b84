#pragma once
// Job 6, gift packaging: gift boxes come one at a time from the right to the middle of the
// table; the player decorates each by tapping the level's tools in order (lid, tape, paper,
// bow, sticker; level L uses the first L), and the finished box leaves to the left while the
// next one comes in. 16, 12, 11, 8 or 6 boxes at levels 1 to 5, then the popup.
//
// State lives in the sprites: a tool is usable while its tint's red is 255 (100: used on this
// box, or not yet its turn); each decoration's tag counts the boxes it was put on. The job has
// no background busy lock; after a box's last tap it holds touches for 2.0 s.

#include <array>

#include "jobs/JobScene.h"
#include "jobs/household/GiftPakagingData.h"

namespace engine {
class ParticleSystem;
}

class GiftPakaging : public JobScene {
public:
    static engine::Scene* createScene();
    GiftPakaging() : JobScene(6) {}

    // Sends the current box out to the left and the next one in from the right, or, once the
    // counter of the level's last decoration is above its threshold, ends the job.
    void levelCheck();
    // A short cloud puff added to the node at the point (z-order 1000); it stays, spent.
    static engine::ParticleSystem* BuildParticle(engine::Node* node, const engine::Point& point);

    int level() const { return m_level; }
    // Tool and decoration k, 0..4 (null outside).
    engine::Sprite* tool(int k) const;
    engine::Sprite* decoration(int k) const;
    engine::Sprite* box() const { return m_box; }
    engine::Sprite* toolBar() const { return m_toolBar; }

protected:
    void buildJob() override;
    void firstStep() override;
    void jobTouchBegan(const engine::Point& point) override;

private:
    void useTool(int k);
    void decorationSettled(int k);

    engine::Sprite* m_toolBar = nullptr;
    std::array<engine::Sprite*, gift_pakaging::kToolCount> m_tools{};
    engine::Sprite* m_box = nullptr;
    std::array<engine::Sprite*, gift_pakaging::kToolCount> m_decorations{};
    int m_level = 1;
};
