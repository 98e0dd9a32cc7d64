#pragma once

#include <cstddef>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

namespace engine {

// A parent for sprites that share one texture. It keeps that texture loaded for as long as it
// lives, even with no children (which is how screens hold their sheets), and draws nothing itself.
class SpriteBatchNode : public Node {
  public:
    static constexpr std::size_t kDefaultCapacity = 29;

    // A missing image gives a batch node without a texture (logged by the texture cache).
    static SpriteBatchNode* create(const std::string& imageFile, std::size_t capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture* texture, std::size_t capacity = kDefaultCapacity);

    using Node::init;
    bool initWithFile(const std::string& imageFile, std::size_t capacity);
    bool initWithTexture(Texture* texture, std::size_t capacity);

    [[nodiscard]] Texture* getTexture() const { return m_texture.get(); }
    // The number of sprites it is sized for; grows when more children arrive.
    [[nodiscard]] std::size_t getCapacity() const { return m_capacity; }

    // Children must be sprites; one on another texture is still drawn, but logged once.
    void addChild(Node* child, int zOrder = 0, int tag = kInvalidTag) override;

    SpriteBatchNode() = default;

  protected:
    ~SpriteBatchNode() override;

  private:
    RefPtr<Texture> m_texture;
    std::size_t m_capacity = kDefaultCapacity;
};

}  // namespace engine
