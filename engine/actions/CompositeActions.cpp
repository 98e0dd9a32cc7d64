/*
 * Combines actions in series, in parallel or in rounds, and maps a position in seconds onto the
 * parts. startWithTarget prepares the parts, seeking moves them forward, and stop ends those still
 * running. A part that reaches its end is first sought to its full duration, so that its final
 * state is applied, and is then stopped. An effect run inside these calls may stop the composite
 * itself, which is why the loops look at the target or the running flags again after seeking a
 * part.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {

// Takes a reference to each non-null action and keeps the order. Nulls are dropped, so the
// composites can dereference their parts without checking.
std::vector<RefPtr<FiniteTimeAction>> retainAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> parts;
    parts.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        if (action) {
            parts.emplace_back(action);
        }
    }
    return parts;
}

// Parts hold their own running state, so a copied composite needs copied parts; with shared ones,
// two runs would overwrite each other's progress. The raw pointers go straight to retainAll, which
// takes the references.
std::vector<FiniteTimeAction*> cloneAll(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions.size());
    for (const auto& action : actions) {
        copies.push_back(action->clone());
    }
    return copies;
}

}  // namespace

// Sequence

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions)
    : ActionInterval(0.0), m_actions(std::move(actions)) {
    double total = 0.0;
    for (const auto& action : m_actions) {
        total += action->getDuration();
    }
    setDuration(total);
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    assert(std::none_of(actions.begin(), actions.end(), [](const auto* a) { return a == nullptr; }) &&
           "null part in a sequence");
    return autoreleased(new Sequence(retainAll(actions)));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

Sequence* Sequence::clone() const {
    return autoreleased(new Sequence(retainAll(cloneAll(m_actions))));
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(m_actions.size());
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        FiniteTimeAction* back = (*it)->reverse();
        if (!back) {
            // One part without a reverse gives up the whole sequence. Leaving it out, as retainAll
            // does with nulls, would shorten the sequence and shift the parts after it.
            return nullptr;
        }
        reversed.push_back(back);
    }
    return autoreleased(new Sequence(retainAll(reversed)));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStart = 0.0;
    // The first part starts with the sequence, as a lone action would: it takes its start state now.
    m_currentStarted = !m_actions.empty();
    if (m_currentStarted) {
        m_actions.front()->startWithTarget(target);
    }
}

void Sequence::stop() {
    if (m_current < m_actions.size() && m_currentStarted) {
        // Cleared before the part is stopped, so a nested stop() coming from the part does not
        // stop it a second time.
        m_currentStarted = false;
        m_actions[m_current]->stop();
    }
    ActionInterval::stop();
}

// Finishes the parts that end by the given time, then places the current one. With parts of 1 s, 0
// s and 2 s, seek(1.5) ends the first at 1.0, starts and ends the second at 1.0, then starts the
// third and seeks it to 0.5. Once m_current passes the last part, further calls do nothing.
void Sequence::seek(double seconds) {
    while (m_current < m_actions.size()) {
        Node* target = getTarget();
        if (!target || seconds + kTimeSlack < m_currentStart) {
            return;  // stopped by one of its parts, or the next part lies ahead
        }
        FiniteTimeAction& part = *m_actions[m_current];
        if (!m_currentStarted) {
            part.startWithTarget(target);
            m_currentStarted = true;
        }
        const double partEnd = m_currentStart + part.getDuration();
        // The slack lets a part end in the frame that reaches its end even when summed frame times
        // fall a rounding error short.
        if (seconds + kTimeSlack < partEnd) {
            part.seek(seconds - m_currentStart);
            return;
        }
        part.seek(part.getDuration());
        if (!getTarget() || !m_currentStarted) {
            return;  // the part's effect stopped this sequence
        }
        m_currentStarted = false;
        part.stop();
        ++m_current;
        // The next part starts where this one ended, not at the sought time, so the time left over
        // in the frame goes to it.
        m_currentStart = partEnd;
    }
}

// Spawn

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions)
    : ActionInterval(0.0), m_actions(std::move(actions)), m_running(m_actions.size(), false) {
    double longest = 0.0;
    for (const auto& action : m_actions) {
        longest = std::max(longest, action->getDuration());
    }
    setDuration(longest);
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    assert(std::none_of(actions.begin(), actions.end(), [](const auto* a) { return a == nullptr; }) &&
           "null part in a spawn");
    return autoreleased(new Spawn(retainAll(actions)));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

Spawn* Spawn::clone() const {
    return autoreleased(new Spawn(retainAll(cloneAll(m_actions))));
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(m_actions.size());
    for (const auto& action : m_actions) {
        FiniteTimeAction* back = action->reverse();
        if (!back) {
            return nullptr;
        }
        // The delay makes a short part end with the longest one. In a 3 s spawn, a 1 s part played
        // from 0 to 1 must run from 2 to 3 when reversed, so it gets a lead of 2 s. The longest
        // part has a lead of 0 and needs no wrapping.
        const double lead = getDuration() - action->getDuration();
        reversed.push_back(lead > 0.0 ? Sequence::create({DelayTime::create(static_cast<float>(lead)), back})
                                      : back);
    }
    return autoreleased(new Spawn(retainAll(reversed)));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        m_actions[i]->startWithTarget(target);
        m_running[i] = true;
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_running[i]) {
            m_running[i] = false;
            m_actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::seek(double seconds) {
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (!getTarget()) {
            return;  // stopped by one of its parts
        }
        // A finished part stays stopped while longer ones go on; seeking it again would apply its
        // end state over later changes.
        if (!m_running[i]) {
            continue;
        }
        FiniteTimeAction& part = *m_actions[i];
        if (seconds + kTimeSlack < part.getDuration()) {
            part.seek(seconds);
            continue;
        }
        part.seek(part.getDuration());
        // If the part's effect stopped the spawn, stop() has already cleared this flag and stopped
        // the part.
        if (m_running[i]) {
            m_running[i] = false;
            part.stop();
        }
    }
}

// Repeat

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * times), m_inner(action), m_times(times) {}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    // The constructor reads the action's duration at once, so null is not allowed even for zero
    // rounds.
    assert(action && "repeat of null");
    return autoreleased(new Repeat(action, times));
}

Repeat* Repeat::clone() const {
    return autoreleased(new Repeat(m_inner->clone(), m_times));
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = m_inner->reverse();
    return back ? autoreleased(new Repeat(back, m_times)) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_finished = 0;
    m_innerRunning = m_times > 0;
    if (m_innerRunning) {
        m_inner->startWithTarget(target);
    }
}

void Repeat::stop() {
    if (m_innerRunning) {
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::seek(double seconds) {
    const double round = m_inner->getDuration();
    // With 0.5 s rounds, three times, seek(1.2) finishes rounds at 0.5 and 1.0 and leaves the
    // third at 0.2. With rounds of 0 s the condition holds at once for the rest of them, so they
    // run in a single call, and the loop ends because m_finished reaches m_times.
    while (m_innerRunning && seconds + kTimeSlack >= round * (m_finished + 1)) {
        m_inner->seek(round);
        if (!m_innerRunning) {
            return;  // the inner action's effect stopped this repeat
        }
        m_inner->stop();
        ++m_finished;
        m_innerRunning = m_finished < m_times;
        if (m_innerRunning) {
            m_inner->startWithTarget(getTarget());
        }
    }
    if (m_innerRunning) {
        m_inner->seek(seconds - round * m_finished);
    }
}

// RepeatForever

RepeatForever::RepeatForever(FiniteTimeAction* action) : m_inner(action) {}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    assert(action && "repeat forever of null");
    return autoreleased(new RepeatForever(action));
}

RepeatForever* RepeatForever::clone() const {
    return autoreleased(new RepeatForever(m_inner->clone()));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0.0;
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    // The target doubles as the running flag here: without one, the inner action is not running
    // and must not be stopped again.
    if (getTarget()) {
        m_inner->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    m_elapsed += dt;
    const double round = m_inner->getDuration();
    // A round without duration runs once per frame rather than without end.
    bool ranEmptyRound = false;
    // Several rounds may end in one long frame. With 0.5 s rounds and 0.4 s elapsed, a step of 0.3
    // s ends one round and leaves 0.2 s for the next.
    while (m_elapsed + FiniteTimeAction::kTimeSlack >= round && !ranEmptyRound) {
        m_inner->seek(round);
        Node* target = getTarget();
        if (!target) {
            return;  // the inner action's effect stopped this one
        }
        m_inner->stop();
        m_elapsed -= round;
        ranEmptyRound = round <= FiniteTimeAction::kTimeSlack;
        m_inner->startWithTarget(target);
    }
    if (ranEmptyRound) {
        // Time is dropped after an empty round so that it does not pile up. The inner action has
        // already been restarted and waits for the next step.
        m_elapsed = 0.0;
        return;
    }
    m_inner->seek(m_elapsed);
}

}  // namespace engine
