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
        bool paused = false;
    };
    void stopAndErase(Entry& entry, std::size_t index);

    std::unordered_map<const Node*, Entry> m_entries;
    std::vector<const Node*> m_order;  // targets in the order their first action arrived
};

}  // namespace engine
