#pragma once
// The dress-up hub (being built).

#include "engine/layer.h"

namespace engine {
class Scene;
}

class DressupView : public engine::Layer {
public:
    static engine::Scene* createScene();
    bool init() override;
};
