/*
 * Joins start-up to the host's end-of-movie report through one global slot: create() fills
 * g_pending, PlayVideo() only sends the request to Java, and moviePlayEnd() empties the slot, so a
 * repeated report finds no holder.
 */
#include "Classes/ANDROIDPlayMovie.h"

#include <memory>

#include "Classes/JNItools.h"
#include "engine/director/Director.h"

namespace {
// Engine thread only, like every entry point that reaches it.
std::unique_ptr<ANDROIDPlayMovie> g_pending;
}  // namespace

ANDROIDPlayMovie* ANDROIDPlayMovie::create(engine::Scene* scene) {
    std::unique_ptr<ANDROIDPlayMovie> holder(new ANDROIDPlayMovie());
    holder->init(scene);
    g_pending = std::move(holder);
    return g_pending.get();
}

bool ANDROIDPlayMovie::init(engine::Scene* scene) {
    pendingScene.reset(scene);
    return true;
}

void ANDROIDPlayMovie::PlayVideo() {
    JNItools::callJavaStaticVoidMathod("sendMSG_PlayVedio");
}

ANDROIDPlayMovie* ANDROIDPlayMovie::sharePlayer() {
    return g_pending.get();
}

void ANDROIDPlayMovie::moviePlayEnd() {
    // Run first, release second: dropping pendingScene earlier could destroy the scene before the
    // director has it.
    engine::Director::getInstance().runWithScene(pendingScene.get());
    pendingScene.reset();
    if (g_pending.get() == this) {
        g_pending.reset();  // deletes this holder: nothing may follow
    }
}
