#pragma once
// Job 12, hair design: a head of hair fills the middle of the screen and, step by step, one of
// three stroke guides (the hint tools) is laid over it as the level's style dictates. The
// player touches the guide and traces it, passing its five checkpoints in order in one touch;
// a brush trail marks the finger's path. A right stroke performs the next step (the guide
// moves and often the hair picture changes); the last step of the style bursts the big stars
// and the congratulation popup follows.
//
// Every level starts from the first picture of level 1 ("HD_HairStep_1_1.png"); its own
// pictures follow from the first advance on. The hair's tag is the number of the picture
// shown. Hint tools not in use wait at the park point.

#include <array>
#include <vector>

#include "engine/geometry.h"
#include "jobs/JobScene.h"
#include "jobs/beauty/HairDesignSteps.h"

namespace engine {
class RefArray;
class RenderTexture;
}  // namespace engine

class HairDesign : public JobScene {
public:
    static constexpr int kCheckpointCount = 5;
    static constexpr int kNoTool = -1;
    // The side of the square around the finger that catches a checkpoint.
    static constexpr float kCatchBoxSide = 80.0f;

    static engine::Scene* createScene();
    HairDesign() : JobScene(12) {}
    ~HairDesign() override;

    // Picks the touched guide (past the frame's gates, the background lock and an open stroke).
    // Moved: the rub sound, the trail and the checkpoint catch while a guide is picked. Ended
    // and cancelled: the stroke is judged, whatever happened before. Neither moved nor ended
    // looks at the home button, so a stroke finished while the home button bounces still
    // counts.
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The next step of the level's style: park every guide, the small burst (not for step 1),
    // then the step's hair advance and its guide, or the end.
    void setTool();
    // The end of a stroke: the trail is cleared; a stroke that caught the picked guide's five
    // checkpoints in their order performs the next step; the stroke is forgotten.
    void checkPointsVisited();
    // The job's end: the frame's default end.
    void viewDone();

    int level() const { return m_level; }
    // The current step of the style, 0 before the first.
    int step() const { return m_step; }
    // Index 0..2 of the guide being traced, kNoTool for none.
    int selectedTool() const { return m_selectedTool; }
    engine::Sprite* hair() const { return m_hair; }
    // Guide 0..2 ("HD_Hint_1.png" .. "HD_Hint_3.png").
    engine::Sprite* hintTool(int index) const;
    engine::RenderTexture* brushTrail() const { return m_brushTrail; }
    // The checkpoints caught in the current stroke, in the picked guide's own space, in the
    // order first reached.
    const std::vector<engine::Point>& visited() const { return m_visited; }

protected:
    void buildJob() override;
    void firstStep() override;
    void jobTouchBegan(const engine::Point& point) override;
    bool usesBackgroundLock() const override { return true; }

private:
    void playRubSound();
    void drawTrail(const engine::Point& current, const engine::Point& previous);
    // Adds the picked guide's checkpoints within the catch box around the point; the fifth
    // judges the stroke at once.
    void catchCheckpoints(const engine::Point& point);

    engine::Sprite* m_hair = nullptr;
    engine::RefArray* m_hintTools = nullptr;  // retains the three guides
    int m_level = 1;
    int m_step = 0;
    int m_selectedTool = kNoTool;
    engine::RenderTexture* m_brushTrail = nullptr;
    std::vector<engine::Point> m_visited;
};
