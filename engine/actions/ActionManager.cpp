#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assert(action && target);
    auto [it, inserted] = m_entries.try_emplace(target);
    if (inserted) {
        it->second.paused = paused;
        m_order.push_back(target);
    }
    it->second.actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::stopAndErase(Entry& entry, std::size_t index) {
    const RefPtr<Action> action = entry.actions[index];
    entry.actions.erase(entry.actions.begin() + static_cast<std::ptrdiff_t>(index));
    action->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getTarget()) {
        return;
    }
    auto it = m_entries.find(action->getTarget());
    if (it == m_entries.end()) {
        return;
    }
    auto& actions = it->second.actions;
    auto pos = std::find_if(actions.begin(), actions.end(), [action](const auto& a) { return a.get() == action; });
    if (pos != actions.end()) {
        stopAndErase(it->second, static_cast<std::size_t>(pos - actions.begin()));
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = m_entries.find(target);
    if (it == m_entries.end()) {
        return;
    }
    auto& actions = it->second.actions;
    auto pos = std::find_if(actions.begin(), actions.end(), [tag](const auto& a) { return a->getTag() == tag; });
    if (pos != actions.end()) {
        stopAndErase(it->second, static_cast<std::size_t>(pos - actions.begin()));
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = m_entries.find(target);
    if (it == m_entries.end()) {
        return;
    }
    // Stopping may run code that touches this manager, so detach the list first.
    std::vector<RefPtr<Action>> actions;
    actions.swap(it->second.actions);
    for (const auto& action : actions) {
        action->stop();
    }
}

void ActionManager::removeAllActions() {
    const std::vector<const Node*> targets = m_order;
    for (const Node* target : targets) {
        removeAllActionsFromTarget(const_cast<Node*>(target));
    }
    m_entries.clear();
    m_order.clear();
}

void ActionManager::forgetTarget(const Node* target) {
    removeAllActionsFromTarget(const_cast<Node*>(target));
    if (m_entries.erase(target) != 0) {
        m_order.erase(std::find(m_order.begin(), m_order.end(), target));
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = m_entries.find(target);
    if (it == m_entries.end()) {
        return nullptr;
    }
    for (const auto& action : it->second.actions) {
        if (action->getTag() == tag) {
            return action.get();
        }
    }
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    auto it = m_entries.find(target);
    return it == m_entries.end() ? 0 : it->second.actions.size();
}

void ActionManager::pauseTarget(const Node* target) {
    auto [it, inserted] = m_entries.try_emplace(target);
    if (inserted) {
        m_order.push_back(target);
    }
    it->second.paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    auto it = m_entries.find(target);
    if (it != m_entries.end()) {
        it->second.paused = false;
    }
}

void ActionManager::update(float dt) {
    const std::vector<const Node*> targets = m_order;
    for (const Node* target : targets) {
        auto it = m_entries.find(target);
        if (it == m_entries.end() || it->second.paused || it->second.actions.empty()) {
            continue;
        }
        // Keep the node alive while its actions run: a callback may remove it from its parent.
        const RefPtr<Node> keepAlive(const_cast<Node*>(target));
        const std::vector<RefPtr<Action>> running = it->second.actions;
        for (const auto& action : running) {
            auto entry = m_entries.find(target);
            if (entry == m_entries.end() || entry->second.paused) {
                break;
            }
            auto& current = entry->second.actions;
            if (std::find(current.begin(), current.end(), action) == current.end()) {
                continue;  // removed by an earlier action of this frame
            }
            action->step(dt);
            if (action->isDone()) {
                removeAction(action.get());
            }
        }
    }
    // Forget targets with nothing left, keeping paused ones (they may receive actions later).
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.actions.empty() && !it->second.paused) {
            m_order.erase(std::find(m_order.begin(), m_order.end(), it->first));
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
