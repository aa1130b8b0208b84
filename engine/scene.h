#pragma once
// A scene: the root of a screen, sized to the design space. Its anchor is its top centre and is
// ignored for its position, so a vertical scale squeezes the picture towards the top and leaves
// a strip free at the bottom.

#include "engine/node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace engine
