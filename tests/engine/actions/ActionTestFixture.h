#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine::testing {

// A running scene with one node on it; time advances in frames of 1/60 s. The scene enters at
// the start of the first frame, so actions run before that take their first step in frame 1.
class ActionTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        m_scene = Scene::create();
        Director::getInstance().runWithScene(m_scene);
        m_node = Node::create();
        m_scene->addChild(m_node);
    }
    void TearDown() override { Director::getInstance().reset(); }

    static void runFrames(int count) {
        for (int i = 0; i < count; ++i) {
            Director::getInstance().mainLoop(kFrame);
        }
    }
    static std::uint64_t frame() { return Director::getInstance().getTotalFrames(); }

    Scene* scene() const { return m_scene; }
    Node* node() const { return m_node; }

  private:
    Scene* m_scene = nullptr;
    Node* m_node = nullptr;
};

}  // namespace engine::testing
