// One frame of N textured sprites drawn offscreen by the software renderer: through the engine
// (Director::mainLoop with the SdlRenderer) and, beside it, by a bare SDL2 loop that draws the
// same quads with the same textures and renderer, one SDL_RenderGeometry call per quad. Both
// frames are compared pixel for pixel before timing, so the two sides do the same work.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/backend/sdl/SdlApp.h"
#include "engine/backend/sdl/SdlTexture.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using engine::Director;
using engine::RefPtr;
using engine::Texture;

constexpr int kSide = 32;  // sprite size in pixels; the window shows design space 1:1

// The sprite's centre in design space, with y pointing up, and an index into Bench::textures.
struct Placement {
    float x;
    float y;
    int texture;
};

// Everything both sides share: the offscreen app, two textures and the sprites' positions.
struct Bench {
    std::unique_ptr<engine::SdlApp> app;
    std::vector<RefPtr<Texture>> textures;

    // Created empty on first use; setUp() must fill it before a benchmark runs, and tearDown()
    // empties it while SDL is still up.
    static Bench& get() {
        static Bench bench;
        return bench;
    }

    [[nodiscard]] SDL_Renderer* renderer() const { return app->display().renderer(); }
    [[nodiscard]] SDL_Texture* sdlTexture(int index) const {
        return engine::SdlTextureFactory(app->display().rendererHandle())
            .sdlTexture(*textures[static_cast<std::size_t>(index)]);
    }
};

void setUp() {
    Bench& bench = Bench::get();
    // The app comes first, since the textures below are made for its renderer.
    bench.app = std::make_unique<engine::SdlApp>(engine::SdlApp::Options{"bench", 1280, 768, true, false});
    // Timed frames are not captured; sameFrames() turns capturing on for its one frame and off
    // again.
    bench.app->renderer().setCaptureFrames(false);
    const engine::SdlTextureFactory factory(bench.app->display().rendererHandle());
    for (const Uint32 colour : {0x80FF8040u, 0xFF4080FFu}) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(surface, nullptr, colour);
        bench.textures.push_back(factory.fromSurface("bench", *surface));
        SDL_FreeSurface(surface);
    }
}

// Users go before what they use: the director lets go of the scene and its sprites, then the
// textures go, and last the app with the renderer they belong to.
void tearDown() {
    Director::getInstance().reset();
    Bench::get().textures.clear();
    Bench::get().app.reset();
}

std::vector<Placement> placements(int64_t count) {
    std::vector<Placement> result;
    // A fixed seed gives the same positions in every call, so both benchmarks draw the same
    // picture for the same count.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t range) {
        // Unsigned arithmetic wraps by definition. The low eight bits are shifted out because in a
        // generator of this kind they repeat after very few steps.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) % range);
    };
    for (int64_t i = 0; i < count; ++i) {
        // Keeps the whole sprite inside the window: next(1248) gives 0 to 1247, so the centre lies
        // between 16 and 1263. For y it lies between 16 and 751.
        const float x = next(1280 - kSide) + kSide / 2.0f;
        const float y = next(768 - kSide) + kSide / 2.0f;
        // Textures alternate, so no two quads in a row share one, and neither side can merge
        // neighbours into a longer run of one texture.
        result.push_back({x, y, static_cast<int>(i % 2)});
    }
    return result;
}

void runEngineScene(const std::vector<Placement>& sprites) {
    engine::Scene* scene = engine::Scene::create();
    for (const Placement& p : sprites) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(
            Bench::get().textures[static_cast<std::size_t>(p.texture)].get());
        sprite->setPosition(p.x, p.y);
        // Added in list order, which is the order the bare loop draws in; where sprites overlap,
        // another order would give other pixels.
        scene->addChild(sprite);
    }
    Director::getInstance().runWithScene(scene);
    Director::getInstance().mainLoop(1.0f / 60);  // the scene enters
}

// The bare loop's frame: clear, one geometry call per quad, present.
void drawBare(const std::vector<Placement>& sprites, bool present) {
    Bench& bench = Bench::get();
    SDL_Renderer* renderer = bench.renderer();
    // Looked up once a frame, not per quad, to keep the bare loop's own overhead low.
    SDL_Texture* textures[2] = {bench.sdlTexture(0), bench.sdlTexture(1)};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const Placement& p : sprites) {
        const float left = p.x - kSide / 2.0f;
        // SDL's y points down, so the position is flipped: a centre at y = 16 has its upper edge
        // at 32 from the bottom, which is 736 from the top.
        const float top = 768.0f - (p.y + kSide / 2.0f);
        const SDL_Color white{255, 255, 255, 255};
        const SDL_Vertex quad[4] = {
            {{left, top}, white, {0, 0}},
            {{left + kSide, top}, white, {1, 0}},
            {{left + kSide, top + kSide}, white, {1, 1}},
            {{left, top + kSide}, white, {0, 1}},
        };
        SDL_RenderGeometry(renderer, textures[p.texture], quad, 4, kIndices, 6);
    }
    // sameFrames() passes false because the pixels must be read before presenting, after which SDL
    // no longer guarantees the back buffer's contents.
    if (present) {
        SDL_RenderPresent(renderer);
    }
}

// Both sides draw the same pixels, or the comparison means nothing.
bool sameFrames(const std::vector<Placement>& sprites) {
    engine::SdlRenderer& ours = Bench::get().app->renderer();
    ours.setCaptureFrames(true);
    Director::getInstance().mainLoop(1.0f / 60);
    const engine::RgbaImage engineFrame = ours.lastFrame();
    ours.setCaptureFrames(false);
    drawBare(sprites, false);
    const engine::RgbaImage bareFrame = ours.readPixels();
    SDL_RenderPresent(Bench::get().renderer());
    // Sizes are compared first, so memcmp() runs over images of equal width and height.
    return engineFrame.width() == bareFrame.width() && engineFrame.height() == bareFrame.height() &&
           std::memcmp(engineFrame.data(), bareFrame.data(),
                       static_cast<std::size_t>(bareFrame.pitch()) * bareFrame.height()) == 0;
}

// Building the scene and comparing the frames happen before the loop and are not timed. The scene
// stays the same throughout, so each iteration draws one more frame of it.
void BM_EngineFrame(benchmark::State& state) {
    const std::vector<Placement> sprites = placements(state.range(0));
    runEngineScene(sprites);
    if (!sameFrames(sprites)) {
        // After this the loop below runs no iterations, so no time is reported for frames that
        // differ.
        state.SkipWithError("the engine and the bare loop drew different frames");
    }
    Director& director = Director::getInstance();
    for (auto _ : state) {
        director.mainLoop(1.0f / 60);
    }
    state.counters["draw_calls"] = Bench::get().app->renderer().drawCallsLastFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The scene is let go first, then the pool is drained of what create() left in it, so sprites
    // of one run do not pile up into the next, larger one.
    director.reset();
    engine::AutoreleasePool::current().drain();
}

void BM_BareSdlFrame(benchmark::State& state) {
    const std::vector<Placement> sprites = placements(state.range(0));
    for (auto _ : state) {
        drawBare(sprites, true);
    }
    // Counts sprites, not frames, so the rates for 100, 1000 and 10000 can be compared directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSdlFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Done once for all benchmarks, after the arguments are accepted: the early return above has
    // nothing to tear down, and opening the app falls into no timing.
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    tearDown();
    benchmark::Shutdown();
    return 0;
}
