/*
 * Records a layer's lifecycle steps as "name:step" strings, so layers that share one journal show
 * how their steps interleave.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Layer.h"

namespace engine::test {

// A layer that writes its lifecycle steps into a shared journal.
class JournalLayer : public Layer {
  public:
    static JournalLayer* create(std::vector<std::string>* journal, std::string name) {
        auto* layer = createAutoreleased<JournalLayer>();
        layer->m_journal = journal;
        layer->m_name = std::move(name);
        return layer;
    }
    void onEnter() override {
        note("enter");
        Layer::onEnter();
    }
    void onExit() override {
        // Enter is noted before its base call and exit after this one, so whatever the base calls
        // journal falls between the two lines.
        Layer::onExit();
        note("exit");
    }
    void cleanup() override {
        note("cleanup");
        Layer::cleanup();
    }

  protected:
    ~JournalLayer() override { note("destroyed"); }

  private:
    void note(const char* step) {
        if (m_journal) {
            m_journal->push_back(m_name + ":" + step);
        }
    }
    // Borrowed, and it must outlive the layer, because the destructor still writes to it.
    std::vector<std::string>* m_journal = nullptr;
    std::string m_name;
};

}  // namespace engine::test
