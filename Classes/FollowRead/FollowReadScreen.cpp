#include "Classes/FollowRead/FollowReadScreen.h"

namespace {
// Engine thread only, like everything the screen does.
FollowReadScreen* g_running = nullptr;
}  // namespace

FollowReadScreen* FollowReadScreen::running() {
    return g_running;
}

FollowReadScreen::~FollowReadScreen() {
    stopRunning();
}

void FollowReadScreen::becomeRunning() {
    g_running = this;
}

void FollowReadScreen::stopRunning() {
    if (g_running == this) {
        g_running = nullptr;
    }
}
