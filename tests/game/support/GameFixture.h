#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Classes/JNItools.h"
#include "engine/backend/headless/HeadlessHarness.h"
#include "engine/core/Geometry.h"
#include "engine/services/FileUtils.h"
#include "engine/services/TextureCache.h"
#include "tests/game/support/ManifestAssetTree.h"

namespace winter::test {

// Each coordinate of `a` within `tolerance` of `b`'s.
// Whether a screen still holds the texture of `path`: the cache may keep one nobody uses for the
// next screen, within its retention budget, but it holds it alone.
inline bool textureInUse(const std::string& path) {
    const engine::Texture* texture = engine::TextureCache::getInstance().textureForKey(path);
    return texture && texture->referenceCount() > 1;
}

inline bool near(engine::Vec2 a, engine::Vec2 b, float tolerance = 0.01f) {
    return std::abs(a.x - b.x) < tolerance && std::abs(a.y - b.y) < tolerance;
}

// A headless session whose host activity answers the requests of the shell and the main menu,
// on an asset tree holding the named screens' art at its real sizes.
class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        harness.addHostMethod(JNItools::kActivityClass, "sendMSG_UmengAnalytics", "(Ljava/lang/String;I)V");
        harness.addHostMethod(JNItools::kActivityClass, "sendMSG_PlayVedio", "()V");
        harness.addHostMethod(JNItools::kActivityClass, "sendMSG_ColoseAPPDialog", "()V");
    }

    [[nodiscard]] bool writeArt(std::string_view screen) const {
        return ManifestAssetTree(engine::FileUtils::getInstance().getAssetRoot()).writeScreen(screen);
    }

    // Marks now as the moment a scene handed over between frames enters: it enters at the start of
    // the next frame, whose step its actions already take. Later times count from here.
    void markEntered() { m_entered = harness.frames(); }
    // Runs frames until `seconds` after entering (nothing when that moment has passed).
    void advanceTo(double seconds) {
        const auto target = m_entered + static_cast<std::uint64_t>(std::llround(seconds * 60.0));
        if (target > harness.frames()) {
            harness.advanceFrames(target - harness.frames());
        }
    }
    [[nodiscard]] double sinceEntered() const {
        return static_cast<double>(harness.frames() - m_entered) / 60.0;
    }

    [[nodiscard]] std::vector<engine::HostEvent> requestsTo(const std::string& method) const {
        std::vector<engine::HostEvent> found;
        for (engine::HostEvent& request : harness.hostRequests()) {
            if (request.method == method) {
                found.push_back(std::move(request));
            }
        }
        return found;
    }

    // Sound effects played since the last markAudio() (since the start before the first).
    void markAudio() { m_audioMark = harness.audioCalls().size(); }
    [[nodiscard]] std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> files;
        const std::vector<engine::AudioEvent> calls = harness.audioCalls();
        for (std::size_t i = m_audioMark; i < calls.size(); ++i) {
            if (calls[i].op == "playEffect") {
                files.push_back(calls[i].file);
            }
        }
        return files;
    }
    // How often `file` was played as an effect since the mark.
    [[nodiscard]] long played(const std::string& file) const {
        const std::vector<std::string> files = effectsPlayed();
        return std::count(files.begin(), files.end(), file);
    }

    // Effects played while not loaded: each such play decodes its file on the main thread.
    [[nodiscard]] std::set<std::string> coldEffects() const {
        std::set<std::string> loaded;
        std::set<std::string> cold;
        for (const engine::AudioEvent& call : harness.audioCalls()) {
            if (call.op == "preloadEffect") {
                loaded.insert(call.file);
            } else if (call.op == "unloadEffect") {
                loaded.erase(call.file);
            } else if (call.op == "playEffect" && !loaded.contains(call.file)) {
                cold.insert(call.file);
            }
        }
        return cold;
    }

    void TearDown() override {
        EXPECT_EQ(coldEffects(), std::set<std::string>{}) << "played before preloaded";
    }

    engine::HeadlessHarness harness;

  private:
    std::uint64_t m_entered = 0;
    std::size_t m_audioMark = 0;
};

}  // namespace winter::test
