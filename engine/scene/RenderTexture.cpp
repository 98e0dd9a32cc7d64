/*
 * Wraps a backend-made target in a node and guards it with m_drawing, which is true only between
 * begin() and end() and only when a target exists. The factory is one shared slot read by init(),
 * so it must be installed before a texture is created; installing one later gives existing
 * textures no picture.
 */
#include "engine/scene/RenderTexture.h"

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {

std::unique_ptr<RenderTargetFactory>& targetFactory() {
    static std::unique_ptr<RenderTargetFactory> factory;
    return factory;
}

}  // namespace

RenderTexture::~RenderTexture() = default;

RenderTexture* RenderTexture::create(int pixelsWide, int pixelsHigh) {
    return createAutoreleased<RenderTexture>(pixelsWide, pixelsHigh);
}

// Succeeds without a picture when no factory is installed; only a failed base init or a size of
// zero or less fails.
bool RenderTexture::init(int pixelsWide, int pixelsHigh) {
    if (!Node::init() || pixelsWide <= 0 || pixelsHigh <= 0) {
        return false;
    }
    m_pixelsWide = pixelsWide;
    m_pixelsHigh = pixelsHigh;
    setContentSize({static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)});
    if (const auto& factory = targetFactory()) {
        m_target = factory->create(pixelsWide, pixelsHigh);
    }
    return true;
}

void RenderTexture::setTargetFactory(std::unique_ptr<RenderTargetFactory> factory) {
    targetFactory() = std::move(factory);
}

void RenderTexture::begin() {
    // A second begin() before end() is ignored, so it does not clear what has been drawn so far.
    if (m_target && !m_drawing) {
        m_drawing = true;
        m_target->renderer().beginFrame();
    }
}

void RenderTexture::drawNode(Node& node) {
    if (!m_drawing) {
        return;
    }
    // Only the parent's transform is passed, because visit() adds the node's own.
    const Node* parent = node.getParent();
    node.visit(m_target->renderer(), parent ? parent->nodeToWorldTransform() : AffineTransform::identity());
}

void RenderTexture::end() {
    if (m_drawing) {
        m_drawing = false;
        m_target->renderer().endFrame();
    }
}

void RenderTexture::render(Node& node) {
    begin();
    drawNode(node);
    end();
}

bool RenderTexture::saveToFile(const std::string& fileName) {
    const std::string fullPath = FileUtils::getInstance().getWritablePath() + fileName;
    if (!m_target) {
        log("RenderTexture: cannot save \"%s\": no drawing backend made a picture", fullPath.c_str());
        return false;
    }
    // Closes a drawing still open, so that the frame is finished before it is read back.
    end();
    const std::optional<std::string> png = m_target->encodePng();
    if (!png) {
        log("RenderTexture: cannot save \"%s\": the picture could not be encoded", fullPath.c_str());
        return false;
    }
    return FileUtils::writeFileAtomically(fullPath, *png);  // logs its own failures
}

}  // namespace engine
