#pragma once
// The job map (being built).

#include "engine/layer.h"

namespace engine {
class Scene;
}

class LevelMap : public engine::Layer {
public:
    static engine::Scene* createScene();
    bool init() override;
};
