/*
 * Builds the asset tree as independent jobs on a thread pool, one for each sound, sheet, picture,
 * data file and particle file of the manifest. A job reports through its returned string: empty
 * for success, otherwise a message. The calling thread only queues the work, then waits and hands
 * back the failures the pool collected.
 */
#include "tools/assetgen/AssetGenerator.h"

#include <fstream>
#include <memory>

#include "tools/assetgen/DataFiles.h"
#include "tools/assetgen/ImageWriter.h"
#include "tools/assetgen/Painter.h"
#include "tools/assetgen/SheetBuilder.h"
#include "tools/assetgen/SoundMaker.h"
#include "tools/assetgen/ThreadPool.h"
#include "tools/assets/AssetManifest.h"

namespace winter::assetgen {
namespace {

// FreeType faces belong to one thread, so every worker draws with its own painter.
Painter& threadPainter() {
    thread_local Painter painter;
    return painter;
}

// Runs a drawing step and turns emoji the font lacks into a failure, so no picture is silently
// left blank.
template <typename Draw>
std::string drawChecked(std::string_view what, Draw draw) {
    Painter& painter = threadPainter();
    // The painter outlives the job and may already list emoji missed by earlier drawings on this
    // thread, so only growth of the list counts against this one.
    const std::size_t missingBefore = painter.missingEmoji().size();
    std::string failure = draw(painter);
    // A failure from the drawing itself takes precedence. Only the last missing emoji is named, in
    // decimal: 1F600 would show as 128512.
    if (failure.empty() && painter.missingEmoji().size() != missingBefore) {
        failure = std::string(what) + ": emoji U+" +
                  std::to_string(static_cast<unsigned>(painter.missingEmoji().back())) +
                  " (decimal) is not in the colour emoji font";
    }
    return failure;
}

// An output stream does not create folders, so the parents are made first. A folder that cannot be
// made throws, while a stream in a failed state comes back as a message.
std::string writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::trunc);
    out << text;
    return out ? std::string() : "cannot write " + path.string();
}

std::string drawImage(const assets::ImageSpec& image, const std::filesystem::path& root) {
    return drawChecked(image.path, [&](Painter& painter) {
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.art.width, image.art.height);
        cairo_t* cr = cairo_create(surface);
        painter.paint(cr, image.art, {});
        // The context is finished before the pixels are written; the surface must stay alive until
        // writeImage has read it.
        cairo_destroy(cr);
        std::string failure = writeImage(surface, root / image.path);
        cairo_surface_destroy(surface);
        return failure;
    });
}

}  // namespace

std::vector<std::string> generateAssets(const std::filesystem::path& root, unsigned workers) {
    ThreadPool pool(workers);
    // Sounds first: the external encoders are the slowest jobs.
    for (const assets::SoundSpec& sound : assets::sounds()) {
        // The job holds the spec by reference, so the manifest entry must live until pool.wait()
        // returns; `root` is copied into each job.
        pool.submit([&sound, root] { return makeSound(sound, root); });
    }
    for (const assets::SheetSpec& sheet : assets::sheets()) {
        pool.submit([&sheet, root] {
            return drawChecked(sheet.base,
                               [&](Painter& painter) { return buildSheet(sheet, root, painter); });
        });
    }
    for (const assets::ImageSpec& image : assets::images()) {
        pool.submit([&image, root] { return drawImage(image, root); });
    }
    for (const assets::DataFileSpec& data : assets::dataFiles()) {
        // The content is built inside the job, so a path without content throws there and not in
        // this loop.
        pool.submit(
            [&data, root] { return writeText(root / data.path, dataFileContent(data.path).toXml()); });
    }
    for (const assets::ParticleSpec& particle : assets::particles()) {
        pool.submit([&particle, root] {
            return writeText(root / particle.path, particleContent(particle.path, particle.style).toXml());
        });
    }
    return pool.wait();
}

}  // namespace winter::assetgen
