/*
 * Keeps a retained stencil node running in step with the clipping node, and masks the node's
 * drawing by pushing the stencil on the renderer before the ordinary visit and popping it
 * afterwards.
 */
#include "engine/clipping_node.h"

#include "engine/renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

ClippingNode::~ClippingNode() {
    if (m_stencil) m_stencil->release();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == m_stencil) return;
    // Retained before the old stencil is released, in case that release drops the last other
    // reference to the new one.
    if (stencil) stencil->retain();
    if (m_stencil) {
        // The old stencil must leave while it is still alive, since the release may destroy it.
        if (m_stencil->isRunning()) m_stencil->onExit();
        m_stencil->release();
    }
    m_stencil = stencil;
    if (m_stencil && isRunning() && !m_stencil->isRunning()) m_stencil->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // The isRunning() test avoids a second onEnter for a stencil already running.
    if (m_stencil && !m_stencil->isRunning()) m_stencil->onEnter();
}

void ClippingNode::onExit() {
    if (m_stencil && m_stencil->isRunning()) m_stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (m_stencil) m_stencil->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToFrame) {
    if (!isVisible()) return;
    if (!m_stencil) {
        Node::visit(renderer, parentToFrame);
        return;
    }
    // The stencil lives in this node's space, like a child.
    renderer.pushStencil(m_stencil, parentToFrame * getNodeToParentTransform(), m_alphaThreshold);
    Node::visit(renderer, parentToFrame);
    renderer.popStencil();
}

}  // namespace engine
