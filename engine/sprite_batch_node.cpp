/*
 * Makes a node that holds its own reference to a cached image's texture until its destructor, so
 * the texture outlives a purge of the cache.
 */
#include "engine/sprite_batch_node.h"

#include "engine/runtime.h"
#include "engine/texture.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(std::string_view imageFile) {
    auto* batch = new SpriteBatchNode();
    batch->m_texture = runtime().textureCache().addImage(imageFile);
    if (batch->m_texture) batch->m_texture->retain();
    batch->autorelease();
    return batch;
}

SpriteBatchNode::~SpriteBatchNode() {
    if (m_texture) m_texture->release();
}

}  // namespace engine
