/*
 * Ties a node's touch and Back key registrations to its time on the stage. The setters store their
 * values and act on the dispatchers only while the layer runs; onEnter registers from the stored
 * values, and onExit and the destructor remove the registrations.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

// The dispatchers keep plain pointers, so both must let go of the layer before it is gone.
Layer::~Layer() {
    unregisterTouch();
    Director::getInstance().getKeypadDispatcher().removeDelegate(this);
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher& dispatcher = Director::getInstance().getTouchDispatcher();
    if (m_touchMode == TouchMode::OneByOne) {
        dispatcher.addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
    } else {
        dispatcher.addStandardDelegate(this, m_touchPriority);
    }
}

void Layer::unregisterTouch() {
    TouchDispatcher& dispatcher = Director::getInstance().getTouchDispatcher();
    // The two bases have different addresses and the dispatcher compares addresses, so each is
    // removed through its own pointer. Both are tried because the mode may have changed since
    // registration.
    dispatcher.removeDelegate(static_cast<TouchDelegate*>(this));
    dispatcher.removeDelegate(static_cast<MultiTouchDelegate*>(this));
}

void Layer::refreshTouchRegistration() {
    if (!isRunning()) {
        return;
    }
    // The dispatcher ignores a delegate it already has, so the old entry must go first; the new
    // one then queues behind others of equal priority.
    unregisterTouch();
    if (m_touchEnabled) {
        registerWithTouchDispatcher();
    }
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled) {
        return;
    }
    m_touchEnabled = enabled;
    refreshTouchRegistration();
}

void Layer::setTouchMode(TouchMode mode) {
    m_touchMode = mode;
    refreshTouchRegistration();
}

void Layer::setTouchPriority(int priority) {
    m_touchPriority = priority;
    refreshTouchRegistration();
}

void Layer::setSwallowsTouches(bool swallows) {
    m_swallowsTouches = swallows;
    refreshTouchRegistration();
}

void Layer::setKeypadEnabled(bool enabled) {
    m_keypadEnabled = enabled;
    if (!isRunning()) {
        return;
    }
    KeypadDispatcher& keypad = Director::getInstance().getKeypadDispatcher();
    if (enabled) {
        keypad.addDelegate(this);
    } else {
        keypad.removeDelegate(this);
    }
}

void Layer::onEnter() {
    if (m_touchEnabled) {
        registerWithTouchDispatcher();
    }
    if (m_keypadEnabled) {
        Director::getInstance().getKeypadDispatcher().addDelegate(this);
    }
    Node::onEnter();
}

void Layer::onExit() {
    unregisterTouch();
    Director::getInstance().getKeypadDispatcher().removeDelegate(this);
    Node::onExit();
}

}  // namespace engine
