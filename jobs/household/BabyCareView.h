#pragma once
// Job 4, baby care: a baby with a dusty nose and a smelling diaper. Care tools come one at a
// time to a slot at the lower left; the player drags the tool in the slot onto its target, the
// tool does its work, goes back and the next tool comes in. Level L has 2 to 6 tools (tissue and
// diaper, then powder, sponge, towel and feeding bottle); the job ends once every tool is used.
//
// States kept in the sprites: a tool at opacity 255 is not used yet, 254 used (tissue, sponge,
// powder), 0 used and hidden (diaper, towel, bottle). A drop at opacity 0 and visible is
// untouched, tag 10 rubbed by the sponge, invisible powdered. Picks wait for the background to
// run no action (the busy lock); drags and releases do not.

#include "jobs/JobScene.h"
#include "jobs/RetainedSprites.h"
#include "jobs/household/BabyCareViewData.h"

class BabyCareView : public JobScene {
public:
    static engine::Scene* createScene();
    BabyCareView() : JobScene(4) {}

    // One smell puff on the diaper; when it has faded it calls diaperSmell again, so the puffs
    // repeat until the diaper is changed.
    void diaperSmell();
    // The level's tools, in list order, waiting off screen.
    void createPanel();
    // Every tool to the waiting place and tool n (a list index) to the slot; ends the job once
    // every tool is used.
    void setTool(int n);

    // Drags the held tool 50 units above the finger and uses it where it meets its target.
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    // Sends a held tool back to the slot.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    engine::Sprite* baby() const { return m_baby; }
    engine::Sprite* diaper() const { return m_diaper; }
    engine::Sprite* noseDust() const { return m_noseDust; }
    engine::Sprite* towelOverlay() const { return m_towelOverlay; }
    engine::Sprite* bottleOverlay() const { return m_bottleOverlay; }
    engine::Sprite* hintRing() const { return m_hintRing; }
    // Drop i (0..9) and tool i of the list (null past the end).
    engine::Sprite* drop(int i) const { return m_drops.at(std::size_t(i)); }
    engine::Sprite* tool(int i) const { return m_tools.at(std::size_t(i)); }
    int toolCount() const { return int(m_tools.size()); }
    int heldToolTag() const { return m_heldToolTag; }
    int heldToolIndex() const { return m_heldToolIndex; }

protected:
    void buildJob() override;
    void firstStep() override;
    // The pick.
    void jobTouchBegan(const engine::Point& point) override;
    bool usesBackgroundLock() const override { return true; }

private:
    void lockFor(float seconds);
    void parkHint();
    void wipeNose(engine::Sprite* tissue);
    // What the sponge or the powder does to each untouched drop (opacity 0) under it: a sound
    // at most once per window, the drop's own change, and a show-and-fade; the tool is done once
    // every drop is treated.
    struct DropTreatment {
        const char* sound;
        float soundWindowSeconds;
        void (*treat)(BabyCareView& job, engine::Sprite* drop);
        bool (*isTreated)(const engine::Sprite* drop);
    };
    static const DropTreatment kRub;
    static const DropTreatment kPowdering;
    void treatDrops(engine::Sprite* held, const DropTreatment& treatment);
    void cloudPuff(const engine::Point& at);
    // The end of a hit: picks locked for 1.0 s, nothing held, a small burst at the point, the
    // tool at its used opacity back to the slot and then setTool with its tag.
    void sendToolHome(engine::Sprite* tool, std::uint8_t usedOpacity, const engine::Point& burstAt);

    engine::Sprite* m_baby = nullptr;
    engine::Sprite* m_diaper = nullptr;  // the smell puffs are its children
    engine::Sprite* m_bottleOverlay = nullptr;
    engine::Sprite* m_noseDust = nullptr;
    RetainedSprites m_drops;
    engine::Sprite* m_towelOverlay = nullptr;
    int m_heldToolIndex = 0;
    int m_heldToolTag = baby_care::kNoTool;
    RetainedSprites m_tools;
    engine::Sprite* m_hintRing = nullptr;
};
