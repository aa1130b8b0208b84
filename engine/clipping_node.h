#pragma once
// A node whose children show only where its stencil is: the stencil node (a sprite, usually)
// is drawn into a mask in the clipping node's own space, and the children, and the clipping
// node's own content, are drawn only where the stencil's alpha is above the alpha threshold.
//
// The stencil is not a child (child counts do not see it) but it runs with the clipping node:
// it enters, leaves and is cleaned up with it, so actions on it run. Without a stencil the
// children are drawn unclipped.

#include "engine/node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    // Retains the stencil.
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    Node* getStencil() const { return m_stencil; }
    void setStencil(Node* stencil);

    // 0..1: content shows where the stencil's alpha is above threshold × 255; the default 1
    // means no alpha test, so content shows wherever the stencil has any alpha.
    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }
    float getAlphaThreshold() const { return m_alphaThreshold; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToFrame) override;

protected:
    ClippingNode() = default;

private:
    Node* m_stencil = nullptr;
    float m_alphaThreshold = 1.0f;
};

}  // namespace engine
