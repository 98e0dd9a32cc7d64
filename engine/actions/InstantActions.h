#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

// An action that happens at one moment. It takes effect once per start, on its first step (or
// when a sequence reaches it), and never again, not even when stopped later.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float progress) override;
    [[nodiscard]] bool isDone() const override { return m_done; }
    [[nodiscard]] ActionInstant* clone() const override = 0;

  protected:
    ActionInstant() = default;
    virtual void perform(Node& target) = 0;

  private:
    bool m_done = false;
};

class Show final : public ActionInstant {
  public:
    static Show* create();
    [[nodiscard]] Show* clone() const override { return create(); }
    [[nodiscard]] ActionInstant* reverse() const override;

  private:
    Show() = default;
    void perform(Node& target) override;
};

class Hide final : public ActionInstant {
  public:
    static Hide* create();
    [[nodiscard]] Hide* clone() const override { return create(); }
    [[nodiscard]] ActionInstant* reverse() const override;

  private:
    Hide() = default;
    void perform(Node& target) override;
};

class ToggleVisibility final : public ActionInstant {
  public:
    static ToggleVisibility* create();
    [[nodiscard]] ToggleVisibility* clone() const override { return create(); }
    [[nodiscard]] ToggleVisibility* reverse() const override { return create(); }

  private:
    ToggleVisibility() = default;
    void perform(Node& target) override;
};

// Removes the node from its parent; with cleanup (the default) its actions and scheduled calls stop.
class RemoveSelf final : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    [[nodiscard]] RemoveSelf* clone() const override { return create(m_cleanup); }

  private:
    explicit RemoveSelf(bool cleanup) : m_cleanup(cleanup) {}
    void perform(Node& target) override;
    bool m_cleanup;
};

class Place final : public ActionInstant {
  public:
    static Place* create(Vec2 position);
    [[nodiscard]] Place* clone() const override { return create(m_position); }

  private:
    explicit Place(Vec2 position) : m_position(position) {}
    void perform(Node& target) override;
    Vec2 m_position;
};

// Calls a function. Reversed, it calls it again at the mirrored moment.
class CallFunc final : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> function);
    [[nodiscard]] CallFunc* clone() const override { return create(m_function); }
    [[nodiscard]] CallFunc* reverse() const override { return clone(); }

  private:
    explicit CallFunc(std::function<void()> function) : m_function(std::move(function)) {}
    void perform(Node& target) override;
    std::function<void()> m_function;
};

// Calls a function with the node the action runs on.
class CallFuncN final : public ActionInstant {
  public:
    static CallFuncN* create(std::function<void(Node*)> function);
    [[nodiscard]] CallFuncN* clone() const override { return create(m_function); }
    [[nodiscard]] CallFuncN* reverse() const override { return clone(); }

  private:
    explicit CallFuncN(std::function<void(Node*)> function) : m_function(std::move(function)) {}
    void perform(Node& target) override;
    std::function<void(Node*)> m_function;
};

// Calls a function with the node and a data pointer. The data is borrowed: whoever passes it
// keeps it alive until the call has happened.
class CallFuncND final : public ActionInstant {
  public:
    static CallFuncND* create(std::function<void(Node*, void*)> function, void* data);
    [[nodiscard]] CallFuncND* clone() const override { return create(m_function, m_data); }
    [[nodiscard]] CallFuncND* reverse() const override { return clone(); }

  private:
    CallFuncND(std::function<void(Node*, void*)> function, void* data)
        : m_function(std::move(function)), m_data(data) {}
    void perform(Node& target) override;
    std::function<void(Node*, void*)> m_function;
    void* m_data;
};

}  // namespace engine
