#pragma once

#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Node;

// Steps every running action once per frame. Actions of a paused target (a node off the stage)
// wait. Adding and removing actions from inside an action's callback is safe; an action added
// during a frame first steps on the next one.
class ActionManager {
  public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    // Drops every trace of a target that is being destroyed.
    void forgetTarget(const Node* target);
    [[nodiscard]] Action* getActionByTag(int tag, const Node* target) const;
    [[nodiscard]] std::size_t numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

  private:
    struct Entry {
        std::vector<RefPtr<Action>> actions;
        std::size_t order = 0;  // index in m_order
        bool paused = false;
    };
    using EntryMap = std::unordered_map<const Node*, Entry>;

    // The target's entry, made (with the given pause state) when it has none.
    Entry& entryFor(const Node* target, bool paused);
    EntryMap::iterator eraseEntry(EntryMap::iterator it);
    void compactOrder();
    void stopAndErase(Entry& entry, std::size_t index);

    EntryMap m_entries;
    // Targets in the order their first action arrived; null where a target was dropped, so that
    // dropping one of many is O(1). Compacted after each frame's update.
    std::vector<const Node*> m_order;
    std::size_t m_dropped = 0;
    std::vector<RefPtr<Action>> m_running;  // the actions of the target being stepped
};

}  // namespace engine
