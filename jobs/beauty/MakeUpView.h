#pragma once
// Job 13, make-up: the girl stands on the right; a round hint window at the top left shows her
// at half size in a random target look (irises, eye make-up and up to five more items, more
// with every completion of the job). Seven buttons on a four-page side panel each change one
// item on the girl: every tap shows the item's next variant, and after the last one the item
// goes back to none (or to the girl's own). When every button shows its target a star burst
// plays and a pulsing Done button comes up; its tap opens the congratulation popup.
//
// State, kept in the sprites: a button's tag is the variant its item now shows (0 at the
// start); the Done button grows from scale 0 at the win and pulses for ever, and the win test
// no longer fires while it runs an action. The home button's opacity 254 latches the job (a
// Done tap, home or the back key).
//
// Its touches are taps, told from drags by the finger's largest distance (below 20, in the job
// layer's own units) from its touch-down point; the panel's own drags page it. The girl never
// blinks here.

#include <array>

#include "engine/geometry.h"
#include "jobs/JobScene.h"
#include "jobs/beauty/GirlCharacter.h"
#include "jobs/beauty/MakeUpViewData.h"

namespace engine {
class ClippingNode;
class Layer;
}  // namespace engine

class ScrollLayer;

class MakeUpView : public JobScene {
public:
    static engine::Scene* createScene();
    MakeUpView() : JobScene(13) {}

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Draws the target look, trims it by the completions of the job and builds the hint window.
    void HintCharacter();
    // The four pages of buttons (two per page, one on page 4) and the panel's swing-in.
    void createPanel();

    const GirlCharacter& girl() const { return m_girl; }
    // The variant target t asks for, 0 when it is not asked (make_up::Target order).
    int target(make_up::Target t) const { return m_target[std::size_t(t)]; }
    // Button b (1..7) and the sprite its taps change.
    engine::Sprite* button(int b) const { return m_buttons[std::size_t(b - 1)]; }
    engine::Sprite* item(int b) const { return m_items[std::size_t(b - 1)]; }
    engine::Sprite* doneButton() const { return m_done; }
    engine::ClippingNode* hintWindow() const { return m_hintWindow; }
    engine::Layer* hintLayer() const { return m_hintLayer; }
    ScrollLayer* pager() const { return m_pager; }

protected:
    void buildJob() override;
    void firstStep() override;
    void jobTouchBegan(const engine::Point& point) override;

private:
    // The make-up items that lie over the part just created, on the girl or in the hint.
    void addItemsOver(GirlCharacter::Part part, engine::Node* parent, bool hint);
    engine::Sprite* addItem(engine::Node* parent, int button, int variant);
    void pressDone();
    void tapButton(int b);
    void showVariant(int b, int v);
    void testWin();

    GirlCharacter m_girl;
    GirlCharacter m_hintGirl;
    engine::Sprite* m_done = nullptr;
    std::array<int, make_up::kTargetCount> m_target{};
    // Button b's item (index b − 1): the irises and the eye layer are the girl's own parts.
    std::array<engine::Sprite*, make_up::kButtonCount> m_items{};
    std::array<engine::Sprite*, make_up::kButtonCount> m_buttons{};
    engine::ClippingNode* m_hintWindow = nullptr;
    engine::Layer* m_hintLayer = nullptr;
    ScrollLayer* m_pager = nullptr;
    int m_selected = 0;
    float m_largestDrag = 100.0f;
    engine::Point m_touchDown = kParkPoint;
};
