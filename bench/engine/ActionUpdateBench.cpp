#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// A scene with `count` sprites, each running a forever loop of a move, a scale and a turn.
engine::Scene* makeAnimatedScene(int64_t count) {
    engine::Scene* scene = engine::Scene::create();
    for (int64_t i = 0; i < count; ++i) {
        engine::Sprite* sprite = engine::Sprite::create();
        sprite->setPosition(static_cast<float>(i % 1280), static_cast<float>(i % 768));
        scene->addChild(sprite);
        sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveBy::create(0.5f, {10, 5}), engine::ScaleTo::create(0.3f, 1.2f),
             engine::RotateBy::create(0.4f, 30)})));
    }
    return scene;
}

// One frame of the director (no renderer) with `range(0)` sprites on the stage, each running a
// forever loop of a move, a scale and a turn.
void BM_FrameUpdateOfAnimatedSprites(benchmark::State& state) {
    engine::Director& director = engine::Director::getInstance();
    director.runWithScene(makeAnimatedScene(state.range(0)));
    director.mainLoop(1.0f / 60);  // the scene enters
    for (auto _ : state) {
        director.mainLoop(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    director.reset();
}
BENCHMARK(BM_FrameUpdateOfAnimatedSprites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Replacing a scene whose `range(0)` sprites all run actions: every sprite leaves and is freed.
void BM_SceneReplacementWithAnimatedSprites(benchmark::State& state) {
    engine::Director& director = engine::Director::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        director.runWithScene(makeAnimatedScene(state.range(0)));
        director.mainLoop(1.0f / 60);
        director.replaceScene(engine::Scene::create());
        state.ResumeTiming();
        director.mainLoop(1.0f / 60);
    }
    director.reset();
}
BENCHMARK(BM_SceneReplacementWithAnimatedSprites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
