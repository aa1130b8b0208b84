#pragma once
// The hair-salon job (job 10), as far as the rest of the game reaches it: its scene, the page
// hook that its tool panel's ScrollLayer calls and the tool-in-use flag that the pager reads.
// The salon's own play (girl, hair, tools, touch handling, finish) is built on this class.

#include <vector>

#include "engine/layer.h"
#include "shell/ScrollLayerOwner.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class hairSalon : public engine::Layer, public ScrollLayerOwner {
public:
    // A new scene holding a new salon layer; when the layer cannot be built the scene comes
    // back without it. No other effect. The caller fades to it.
    static engine::Scene* createScene();
    ~hairSalon() override;
    bool init() override;

    // The page now on show (1..7 from the panel, 100 after the Done press). The salon's own
    // page does nothing; any other becomes the current page and resets the tool state: every
    // panel tool stops its actions and returns to scale 1.0, foam and drops are cleared, the
    // dye colour goes back to 0 and no tool is selected. isToolInUse is left alone.
    void setPanel(int page) override;

    // The panel page handled last: 0 while the job is set up, then what setPanel was told.
    int currentPanel = 0;
    // The picked tool, −1 for none.
    int selectedTool = 0;
    // The current dye colour.
    int colorIndex = 0;
    // The panel's tools by tool id, each retained on insertion and released with the salon.
    std::vector<engine::Sprite*> panelTools;
};
