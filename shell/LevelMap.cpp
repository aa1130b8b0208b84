#include "shell/LevelMap.h"

#include "shell/screen_factory.h"

engine::Scene* LevelMap::createScene() { return createSceneWith<LevelMap>(); }

bool LevelMap::init() { return engine::Layer::init(); }
