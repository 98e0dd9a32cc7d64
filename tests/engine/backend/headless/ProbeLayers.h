/*
 * Gives the headless tests small layers whose behaviour shows up as text. Two of them log when
 * they enter, which puts them in the same event stream as scene changes; the third keeps a journal
 * of touches and Back presses that a test compares as a list of strings. A test makes a layer with
 * create(), hands it to sceneWith() and runs the scene, and the journal then fills as input is
 * scripted.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace engine::test {

constexpr const char* kActivity = "com/zelkoria/english/winter/QuobiGameActivity";
constexpr const char* kAnalytics = "sendMSG_UmengAnalytics";
// JNI notation for a method that takes a string and an int and returns nothing.
constexpr const char* kAnalyticsSignature = "(Ljava/lang/String;I)V";

// Wraps a layer in a new scene, as the screens' scene() constructors do.
template <typename LayerType>
Scene* sceneWith(LayerType* layer) {
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

// Logs its arrival and departure, so a test can see where they fall among other events.
class AlphaLayer : public Layer {
  public:
    static AlphaLayer* create() { return createAutoreleased<AlphaLayer>(); }
    void onEnter() override {
        Layer::onEnter();
        log("alpha enters");
    }

  protected:
    // The scene order test relies on this line: it must come before the next scene's event, which
    // shows that the replaced layer is already gone by then.
    ~AlphaLayer() override { log("alpha destroyed"); }
};

// Silent on destruction, so expected event lists need no line for its end.
class BetaLayer : public Layer {
  public:
    static BetaLayer* create() { return createAutoreleased<BetaLayer>(); }
    void onEnter() override {
        Layer::onEnter();
        log("beta enters");
    }
};

// Writes down every touch it receives, one by one ("began 10,20") or as sets ("moved 2").
class TouchJournalLayer : public Layer {
  public:
    static TouchJournalLayer* create(TouchMode mode) {
        auto* layer = createAutoreleased<TouchJournalLayer>();
        layer->setTouchMode(mode);
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        return layer;
    }

    // Returning true claims the touch, so its moves and its end come here too.
    bool onTouchBegan(Touch* touch) override {
        note("began", touch);
        return true;
    }
    void onTouchMoved(Touch* touch) override { note("moved", touch); }
    // No handler is overridden for a cancelled touch, so a cancel leaves no line in the journal.
    void onTouchEnded(Touch* touch) override { note("ended", touch); }
    void onTouchesBegan(const TouchSet& touches) override { noteSet("began", touches); }
    void onTouchesMoved(const TouchSet& touches) override { noteSet("moved", touches); }
    void onTouchesEnded(const TouchSet& touches) override { noteSet("ended", touches); }
    void keyBackClicked() override { journal.push_back("back at frame " + frame()); }

    std::vector<std::string> journal;

  private:
    static std::string frame() { return std::to_string(Director::getInstance().getTotalFrames()); }
    void note(const char* phase, const Touch* touch) {
        journal.push_back(formatString("%s %d %.1f,%.1f at frame %s", phase, touch->getID(),
                                       static_cast<double>(touch->getLocation().x),
                                       static_cast<double>(touch->getLocation().y), frame().c_str()));
    }
    // Touches follow the set's own order and no frame is added: two fingers give "began 0@100,100
    // 1@300,100".
    void noteSet(const char* phase, const TouchSet& touches) {
        std::string line = std::string(phase);
        for (const Touch* touch : touches) {
            line += formatString(" %d@%.0f,%.0f", touch->getID(), static_cast<double>(touch->getLocation().x),
                                 static_cast<double>(touch->getLocation().y));
        }
        journal.push_back(line);
    }
};

}  // namespace engine::test
