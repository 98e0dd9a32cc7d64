#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs its parts one after another. Each part starts when the one before has ended, carrying
// over the rest of the frame's time, so instant parts happen at exactly their moment and several
// instant parts in a row happen in the same frame, in order. Time only moves forward: an ease
// that swings back leaves finished parts finished.
class Sequence final : public ActionInterval {
  public:
    // Null parts (an action without a reverse, say) are left out.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    [[nodiscard]] Sequence* clone() const override;
    // The reversed parts in reverse order; nullptr when a part has no reverse.
    [[nodiscard]] Sequence* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void seek(double seconds) override;
    void update(float progress) override { seek(progress * getDuration()); }

  private:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions);

    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::size_t m_current = 0;      // first part not yet finished
    double m_currentStart = 0.0;    // when that part starts, in seconds from the sequence's start
    bool m_currentStarted = false;  // whether that part has been started
};

// Runs its parts together; it lasts as long as the longest one.
class Spawn final : public ActionInterval {
  public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    [[nodiscard]] Spawn* clone() const override;
    // Each part reversed, all ending together: shorter parts are delayed to line up.
    [[nodiscard]] Spawn* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void seek(double seconds) override;
    void update(float progress) override { seek(progress * getDuration()); }

  private:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions);

    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<bool> m_running;  // per part: started and not yet finished
};

// Runs an action a number of times in a row.
class Repeat final : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    [[nodiscard]] Repeat* clone() const override;
    [[nodiscard]] Repeat* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void seek(double seconds) override;
    void update(float progress) override { seek(progress * getDuration()); }

  private:
    Repeat(FiniteTimeAction* action, unsigned times);

    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times;
    unsigned m_finished = 0;  // rounds completed
    bool m_innerRunning = false;
};

// Runs an action again and again until stopped. The rest of a frame's time after one round ends
// goes into the next round, so rounds never drift.
class RepeatForever final : public Action {
  public:
    static RepeatForever* create(FiniteTimeAction* action);
    [[nodiscard]] RepeatForever* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float /*progress*/) override {}
    [[nodiscard]] bool isDone() const override { return false; }
    [[nodiscard]] FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

  private:
    explicit RepeatForever(FiniteTimeAction* action);

    RefPtr<FiniteTimeAction> m_inner;
    double m_elapsed = 0.0;  // time into the current round
};

}  // namespace engine
