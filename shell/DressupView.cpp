#include "shell/DressupView.h"

#include "shell/screen_factory.h"

engine::Scene* DressupView::createScene() { return createSceneWith<DressupView>(); }

bool DressupView::init() { return engine::Layer::init(); }
