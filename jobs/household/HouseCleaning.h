#pragma once
// Job 2, house cleaning: a messy room cleaned in up to five chores, always in the same order;
// level L plays chores 1 to L. Chore 1 drags ten trash items into the bin that slides in at the
// lower left; chore 2 taps five fallen objects back to their places; chores 3 to 5 rub away
// cobwebs, dust patches and floor stains with the web remover, the sponge and the mop. Pulsing
// rings mark the targets of the current chore. The job ends when chore L is done.
//
// States kept in the sprites:
// - trash item opacity: 255 waiting, 254 taken by the finger, 253 in the bin (parked below the
//   screen);
// - fallen object tag: 0 fallen, 1 tappable (from the end of chore 1), 2 put back; opacity 255
//   from level 2, else 0;
// - rub target opacity: 255 down to 0 in steps of 5 while rubbed; 0 clean, or not played;
// - tool opacity: 255 ready, 254 held, 253 returning to its place or finished; a tool is hidden
//   until its chore starts.
//
// No background busy lock: the background's actions only space out the rub sounds (and carry
// the end delay). Touches are held for 0.5 s after each trash drop and 0.2 s after a finished
// rub chore; the lift of the finger that caused a hold reaches no handler.

#include <array>

#include "jobs/JobScene.h"
#include "jobs/household/HouseCleaningData.h"

class HouseCleaning : public JobScene {
public:
    static engine::Scene* createScene();
    HouseCleaning() : JobScene(2) {}

    // A dragged trash item follows the finger and goes into the bin; otherwise the held tool
    // follows the finger and rubs the targets under it.
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    // A dragged trash item outside the bin flies back to its place; a held tool returns to
    // (200, 200).
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    int level() const { return m_level; }
    // Trash item 1..10, fallen object 1..5, ring 1..10 (null outside).
    engine::Sprite* trashItem(int i) const;
    engine::Sprite* fallenObject(int i) const;
    engine::Sprite* ring(int i) const;
    // Target i of rub chore 3, 4 or 5 (cobweb, dust patch, floor stain), and that chore's tool.
    engine::Sprite* rubTarget(int chore, int i) const;
    engine::Sprite* rubTool(int chore) const;
    engine::Sprite* binBack() const { return m_binBack; }
    engine::Sprite* binFront() const { return m_binFront; }
    // The trash item that follows the finger, 0 for none.
    int draggedTrash() const { return m_draggedTrash; }

protected:
    void buildJob() override;
    void jobTouchBegan(const engine::Point& point) override;

private:
    using Targets = std::array<engine::Sprite*, house_cleaning::kTargetSlots>;

    void buildTargets(int i);
    void layFallenObjects();
    bool pickTool(const engine::Point& point);
    bool pickTrash(int i, const engine::Point& point);
    void tapFallenObject(int i, const engine::Point& point);
    void dragTrash(int i);
    void rub();
    void choreDone(int chore);
    void showRingsOn(const Targets& targets, int count);
    void startTool(int chore);
    Targets& targetsOf(int chore);
    const Targets& targetsOf(int chore) const;
    // The held tool's chore (3..5), 0 when no tool is held.
    int heldToolChore() const;

    engine::Sprite* m_light = nullptr;
    std::array<engine::Sprite*, house_cleaning::kTrashSlots> m_trash{};
    Targets m_fallen{};
    Targets m_webs{};
    Targets m_spongeDust{};
    Targets m_mopDust{};
    std::array<engine::Sprite*, house_cleaning::kRingSlots> m_rings{};
    engine::Sprite* m_binBack = nullptr;
    engine::Sprite* m_binFront = nullptr;
    // Web remover, sponge and mop: the tools of chores 3, 4 and 5.
    std::array<engine::Sprite*, house_cleaning::kRubChoreCount> m_tools{};
    int m_draggedTrash = 0;
    int m_level = 1;
};
