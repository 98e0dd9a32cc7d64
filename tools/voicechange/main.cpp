// winter-voice: turns a WAV file into the dog's or the rabbit's voice, exactly as the follow-read
// screen does, so a person can listen to the result.
//
//   winter-voice dog|rabbit <input.wav> <output.wav>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "Classes/FollowRead/SKRecordManagerAndroid.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

namespace fs = std::filesystem;

namespace {

int usage() {
    std::fprintf(stderr, "usage: winter-voice dog|rabbit <input.wav> <output.wav>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        return usage();
    }
    const std::string character = argv[1];
    if (character != "dog" && character != "rabbit") {
        return usage();
    }
    std::error_code error;
    const fs::path input = fs::absolute(argv[2], error);
    const fs::path output = fs::absolute(argv[3], error);
    if (error || !fs::is_regular_file(input)) {
        std::fprintf(stderr, "winter-voice: cannot read %s\n", argv[2]);
        return 1;
    }
    const fs::path work = fs::temp_directory_path() / ("winter-voice-" + std::to_string(::getpid()));
    fs::create_directories(work, error);

    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setAssetRoot(input.parent_path().string());
    files.setWritablePath(work.string());
    engine::LogCapture log;  // the changer's own lines stay on stderr; the capture tells success
    SKRecordManagerAndroid::shareRecordManager(character == "dog")
        ->mackChangeSound(input.filename().string());

    const bool changed = log.contains("Process Done!");
    if (changed) {
        fs::copy_file(work / "tempoutputwavfile.wav", output, fs::copy_options::overwrite_existing, error);
    }
    fs::remove_all(work);
    if (!changed || error) {
        std::fprintf(stderr, "winter-voice: the voice change failed\n");
        return 1;
    }
    std::printf("%s\n", output.c_str());
    return 0;
}
