/*
 * Applies one-off effects to a node. Both step() and update() lead to the subclass's perform(),
 * guarded by m_done, so repeated calls have no further effect until startWithTarget clears the
 * flag. The time and progress passed in do not matter.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Cleared on each start so that the action takes effect again in the next round of a repeat.
    m_done = false;
}

void ActionInstant::step(float /*dt*/) {
    update(1.0f);
}

void ActionInstant::update(float /*progress*/) {
    Node* target = getTarget();
    if (m_done || !target) {
        return;
    }
    // Marked first: the effect may stop this action or run it again.
    m_done = true;
    // Nothing may touch this action's state after this call, as the effect may have stopped or
    // restarted it.
    perform(*target);
}

Show* Show::create() {
    return autoreleased(new Show());
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

void Show::perform(Node& target) {
    target.setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

void Hide::perform(Node& target) {
    target.setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new ToggleVisibility());
}

void ToggleVisibility::perform(Node& target) {
    // Reads the visibility when it runs, so two toggles in a row cancel out.
    target.setVisible(!target.isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return autoreleased(new RemoveSelf(cleanup));
}

void RemoveSelf::perform(Node& target) {
    target.removeFromParent(m_cleanup);
}

Place* Place::create(Vec2 position) {
    return autoreleased(new Place(position));
}

void Place::perform(Node& target) {
    target.setPosition(m_position);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    return autoreleased(new CallFunc(std::move(function)));
}

void CallFunc::perform(Node& /*target*/) {
    // Calling an empty std::function throws, so an empty one makes this action do nothing.
    if (m_function) {
        m_function();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return autoreleased(new CallFuncN(std::move(function)));
}

void CallFuncN::perform(Node& target) {
    if (m_function) {
        m_function(&target);
    }
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> function, void* data) {
    return autoreleased(new CallFuncND(std::move(function), data));
}

void CallFuncND::perform(Node& target) {
    if (m_function) {
        // The pointer is passed on as given, null included.
        m_function(&target, m_data);
    }
}

}  // namespace engine
