/*
 * Steps the actions of unpaused targets, in the order the targets arrived. A hash map finds a
 * target's entry, m_order gives the sequence, and each entry stores its slot there, so the two
 * must change together. Removing actions only empties an entry; the entry itself goes in
 * forgetTarget(), removeAllActions() or the sweep that ends update(). Since start, step and stop
 * may call back into the manager, the methods copy or detach what they walk and look entries up
 * again afterwards.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <iterator>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry& ActionManager::entryFor(const Node* target, bool paused) {
    auto [it, inserted] = m_entries.try_emplace(target);
    // The pause state counts only for a new entry: adding an action with paused false to a target
    // already paused leaves it paused.
    if (inserted) {
        it->second.paused = paused;
        it->second.order = m_order.size();
        m_order.push_back(target);
    }
    return it->second;
}

ActionManager::EntryMap::iterator ActionManager::eraseEntry(EntryMap::iterator it) {
    // The slot is nulled, not removed, so the other entries' indices stay right and an update()
    // walking the list keeps its place.
    m_order[it->second.order] = nullptr;
    ++m_dropped;
    return m_entries.erase(it);
}

void ActionManager::compactOrder() {
    std::size_t kept = 0;
    for (const Node* target : m_order) {
        if (target) {
            // With A, null, C the result is A, C, and C's index goes from 2 to 1. A target still
            // in the list has an entry, so the lookup is not checked.
            m_entries.find(target)->second.order = kept;
            m_order[kept++] = target;
        }
    }
    m_order.resize(kept);
    m_dropped = 0;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assert(action && target);
    // The action is listed before it starts, so code run by its start already finds it here.
    entryFor(target, paused).actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::stopAndErase(Entry& entry, std::size_t index) {
    // This reference keeps the action alive once the list lets go of it. stop() comes last because
    // it may change the list, after which the index means nothing.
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
    auto pos =
        std::find_if(actions.begin(), actions.end(), [action](const auto& a) { return a.get() == action; });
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
    // Only the first match in the order of adding is removed; others with the same tag go on
    // running.
    auto pos =
        std::find_if(actions.begin(), actions.end(), [tag](const auto& a) { return a->getTag() == tag; });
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
    // Walks a copy, as stopping an action may add targets to m_order. A target forgotten meanwhile
    // is simply not found in the map.
    const std::vector<const Node*> targets = m_order;
    for (const Node* target : targets) {
        if (target) {
            removeAllActionsFromTarget(const_cast<Node*>(target));
        }
    }
    m_entries.clear();
    m_order.clear();
    m_dropped = 0;
}

void ActionManager::forgetTarget(const Node* target) {
    removeAllActionsFromTarget(const_cast<Node*>(target));
    // Looked up only after the actions have stopped, since their stop() may have changed the map.
    auto it = m_entries.find(target);
    if (it != m_entries.end()) {
        eraseEntry(it);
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
    // Makes an entry even for a target without actions, so that actions added later wait until
    // resumeTarget().
    entryFor(target, true).paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    auto it = m_entries.find(target);
    if (it != m_entries.end()) {
        it->second.paused = false;
    }
}

void ActionManager::update(float dt) {
    // Targets that arrive during this frame are appended and wait for the next one.
    const std::size_t count = m_order.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read by index, because a callback may append to m_order and move its storage.
        const Node* target = m_order[i];
        if (!target) {
            continue;
        }
        auto it = m_entries.find(target);
        if (it == m_entries.end() || it->second.paused || it->second.actions.empty()) {
            continue;
        }
        // Keep the node alive while its actions run: a callback may remove it from its parent.
        const RefPtr<Node> keepAlive(const_cast<Node*>(target));
        // The copy holds a reference to each action, so one that is removed during its own step
        // lives until the step returns.
        m_running.assign(it->second.actions.begin(), it->second.actions.end());
        for (const auto& action : m_running) {
            // Searched again before each step: the previous one may have dropped the entry or
            // paused the target, and then the remaining actions do not step in this frame.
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
                // Removal searches by pointer, so it does no harm if the step has already removed
                // the action.
                removeAction(action.get());
            }
        }
        m_running.clear();
    }
    // Forget targets with nothing left, keeping paused ones (they may receive actions later).
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        it = it->second.actions.empty() && !it->second.paused ? eraseEntry(it) : std::next(it);
    }
    // Compacted only after the walk, since shifting slots during it would make the index skip
    // targets.
    if (m_dropped > 0) {
        compactOrder();
    }
}

}  // namespace engine
