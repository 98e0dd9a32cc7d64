#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"

// Holds the first scene while the host plays the intro movie, and starts it when the host
// reports the movie's end. At most one holder exists, from create() until moviePlayEnd().
class ANDROIDPlayMovie final {
  public:
    // Keeps `scene` and becomes the pending holder (replacing an earlier one, which is dropped).
    static ANDROIDPlayMovie* create(engine::Scene* scene);
    // Asks the host to play the intro movie.
    static void PlayVideo();
    // The pending holder, or nullptr once the movie has ended.
    static ANDROIDPlayMovie* sharePlayer();

    // Runs the kept scene as the first scene, then deletes this holder.
    void moviePlayEnd();

    ~ANDROIDPlayMovie() = default;
    ANDROIDPlayMovie(const ANDROIDPlayMovie&) = delete;
    ANDROIDPlayMovie& operator=(const ANDROIDPlayMovie&) = delete;

  private:
    ANDROIDPlayMovie() = default;
    bool init(engine::Scene* scene);

    engine::RefPtr<engine::Scene> pendingScene;  // kept alive until the director owns it
};
