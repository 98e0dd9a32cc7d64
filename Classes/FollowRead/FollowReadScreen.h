#pragma once

// The follow-read screen as the recording manager sees it: the one running screen whose state
// machine the host's playback and recording reports drive.
class FollowReadScreen {
  public:
    // The screen that registered itself and has not left, or nullptr.
    static FollowReadScreen* running();
    virtual void changeLionState() = 0;

  protected:
    FollowReadScreen() = default;
    virtual ~FollowReadScreen();
    FollowReadScreen(const FollowReadScreen&) = delete;
    FollowReadScreen& operator=(const FollowReadScreen&) = delete;

    void becomeRunning();
    void stopRunning();
};
