/*
 * Holds a texture for a group of sprites and watches what is added to it. Both factories end in
 * initWithTexture, which accepts a null texture, and addChild compares each sprite's texture with
 * the held one before passing the child on to Node. The capacity is a plain number that follows
 * the child count.
 */
#include "engine/scene/SpriteBatchNode.h"

#include <cassert>

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/services/TextureCache.h"

namespace engine {

SpriteBatchNode::~SpriteBatchNode() = default;

SpriteBatchNode* SpriteBatchNode::create(const std::string& imageFile, std::size_t capacity) {
    SpriteBatchNode* batch = createAutoreleased<SpriteBatchNode>();
    batch->initWithFile(imageFile, capacity);
    return batch;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture* texture, std::size_t capacity) {
    SpriteBatchNode* batch = createAutoreleased<SpriteBatchNode>();
    batch->initWithTexture(texture, capacity);
    return batch;
}

bool SpriteBatchNode::initWithFile(const std::string& imageFile, std::size_t capacity) {
    return initWithTexture(TextureCache::getInstance().addImage(imageFile), capacity);
}

bool SpriteBatchNode::initWithTexture(Texture* texture, std::size_t capacity) {
    m_texture.reset(texture);
    m_capacity = capacity;
    return true;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    const auto* sprite = dynamic_cast<const Sprite*>(child);
    // The assert vanishes in builds with NDEBUG, so the condition below tests the pointer again
    // before using it.
    assert(sprite && "a batch node holds sprites only");
    // An empty sprite (missing frame) has no texture and has been logged already.
    if (sprite && sprite->getTexture() && m_texture && sprite->getTexture() != m_texture.get()) {
        // The key joins both texture paths, so each pair of textures is reported once, however
        // many sprites repeat it.
        Log::once("SpriteBatchNode:texture:" + m_texture->getPath() + ":" + sprite->getTexture()->getPath(),
                  formatString("SpriteBatchNode: a sprite on \"%s\" added to the batch node of \"%s\"",
                               sprite->getTexture()->getPath().c_str(), m_texture->getPath().c_str()));
    }
    Node::addChild(child, zOrder, tag);
    if (getChildrenCount() > m_capacity) {
        // Zero is a separate case because doubling would leave it at zero. From 29, the thirtieth
        // child raises the capacity to 58.
        m_capacity = m_capacity == 0 ? 1 : m_capacity * 2;
    }
}

}  // namespace engine
