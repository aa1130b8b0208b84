#include "jobs/beauty/hairSalon.h"

#include "engine/sprite.h"
#include "shell/screen_factory.h"

engine::Scene* hairSalon::createScene() { return createSceneWith<hairSalon>(); }

hairSalon::~hairSalon() {
    for (engine::Sprite* tool : panelTools) tool->release();
}

bool hairSalon::init() {
    if (!engine::Layer::init()) return false;
    colorIndex = 0;
    isToolInUse = false;
    selectedTool = 0;
    currentPanel = 0;
    setPanel(1);
    return true;
}

void hairSalon::setPanel(int page) {
    if (page == currentPanel) return;
    currentPanel = page;
    for (engine::Sprite* tool : panelTools) {
        tool->stopAllActions();
        tool->setScale(1.0f);
    }
    // Foam and drops join with the washing tools' pools; until then there is nothing to wash.
    colorIndex = 0;
    selectedTool = -1;
}
