#pragma once

#include <string>
#include <vector>

#include "Classes/FollowRead/SKFollowRead.h"
#include "Classes/FollowRead/SKRecordManagerAndroid.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/game/support/GameFixture.h"

namespace winter::test {

inline constexpr const char* kRecorderClass = "com/zelkoria/english/winter/RecordManager";

// A headless session whose host has the recorder's two requests; the host's reports are delivered
// between frames, as the host glue does, and reach the screen at the start of the next frame.
class FollowReadFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        harness.addHostMethod(kRecorderClass, "play", "(Ljava/lang/String;)V");
        harness.addHostMethod(kRecorderClass, "startRecord", "()V");
    }

    void finishPlaying() {
        harness.hostCallback([] {
            Java_com_zelkoria_english_winter_RecordManager_audioPlayerDidFinishPlaying(nullptr, nullptr);
        });
        harness.advanceFrames(1);
    }
    void finishRecording() {
        harness.hostCallback([] {
            Java_com_zelkoria_english_winter_RecordManager_audioRecorderDidFinishRecording(nullptr, nullptr);
        });
        harness.advanceFrames(1);
    }
    // From a fresh page to the waiting state: the page is said, the child recorded.
    void sayAndRecord() {
        finishPlaying();
        finishRecording();
    }

    [[nodiscard]] static SKFollowRead* screen() { return SKFollowRead::shareSKFollowRead(); }
    [[nodiscard]] std::size_t plays() const { return requestsTo("play").size(); }
    [[nodiscard]] std::size_t recordings() const { return requestsTo("startRecord").size(); }
    // The voice files the screen had said, in order.
    [[nodiscard]] std::vector<std::string> voicesSaid() const {
        std::vector<std::string> voices;
        for (const engine::LogEvent& line : harness.logLines()) {
            if (line.text.rfind("voice name ", 0) == 0) {
                voices.push_back(line.text.substr(11));
            }
        }
        return voices;
    }

    // Whether the sprite shows one of the frames "<prefix>1.png" to "<prefix><count>.png".
    [[nodiscard]] static bool shows(const engine::Sprite& sprite, const std::string& prefix, int count) {
        const engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
        for (int number = 1; number <= count; ++number) {
            const engine::SpriteFrame* frame =
                cache.spriteFrameByName(prefix + std::to_string(number) + ".png");
            if (frame && sprite.isFrameDisplayed(frame)) {
                return true;
            }
        }
        return false;
    }

    [[nodiscard]] std::vector<std::string> linesNotFound() const {
        std::vector<std::string> found;
        for (const engine::LogEvent& line : harness.logLines()) {
            if (line.text.find("not found") != std::string::npos) {
                found.push_back(line.text);
            }
        }
        return found;
    }

  private:
};

}  // namespace winter::test
