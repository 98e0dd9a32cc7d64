#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/RenderTarget.h"

namespace engine {

// Draws nodes into an offscreen picture and saves it as PNG. Without a drawing backend there is
// no picture: drawing into it does nothing and saving fails (logged). It does not draw itself
// on screen.
class RenderTexture : public Node {
  public:
    static RenderTexture* create(int pixelsWide, int pixelsHigh);

    using Node::init;
    bool init(int pixelsWide, int pixelsHigh);

    // The backend's factory; null means no backend, so no pictures.
    static void setTargetFactory(std::unique_ptr<RenderTargetFactory> factory);

    // Clears the picture and starts drawing into it; end() finishes. drawNode() in between draws a
    // node where it stands on the screen (with its parents' transforms), children included.
    void begin();
    void drawNode(Node& node);
    void end();
    // begin(), drawNode(node), end().
    void render(Node& node);

    [[nodiscard]] bool hasPicture() const { return m_target != nullptr; }
    [[nodiscard]] int getPixelsWide() const { return m_pixelsWide; }
    [[nodiscard]] int getPixelsHigh() const { return m_pixelsHigh; }

    // Writes the picture as PNG to the writable directory + `fileName`, replacing any earlier
    // file whole. False (and a log line) when there is no picture or writing fails.
    [[nodiscard]] bool saveToFile(const std::string& fileName);

    RenderTexture() = default;

  protected:
    ~RenderTexture() override;

  private:
    std::unique_ptr<RenderTarget> m_target;  // null without a drawing backend
    int m_pixelsWide = 0;
    int m_pixelsHigh = 0;
    bool m_drawing = false;
};

}  // namespace engine
