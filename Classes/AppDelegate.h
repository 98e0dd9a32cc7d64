#pragma once

#include "engine/director/ApplicationDelegate.h"

// The game's start-up and its answers to the application going to the background and back.
class AppDelegate final : public engine::ApplicationDelegate {
  public:
    // Fixes the design resolution and frame rate, builds the main menu and hands it to the
    // intro-movie hand-over; no scene runs until the host reports the movie's end.
    bool onLaunched() override;
    // Stops the frame loop and all sound but the paused music.
    void onEnterBackground() override;
    // Runs the frame loop again and resumes the music; stopped effects stay stopped.
    void onEnterForeground() override;
};
