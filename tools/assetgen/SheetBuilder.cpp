/*
 * Turns a sheet specification into one packed texture and a property list that says where each
 * frame sits. The specification is flattened into jobs, their sizes are packed into rows, and each
 * job is then painted at its place. Jobs and packed frames are matched by index alone, so both
 * lists must keep the same order throughout. The texture is written before the list, and a failure
 * there ends the build with no new list.
 */
#include "tools/assetgen/SheetBuilder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <numeric>

#include "tools/assetgen/ImageWriter.h"
#include "tools/assetgen/PlistWriter.h"

namespace winter::assetgen {
namespace {

constexpr int kGap = 2;
constexpr int kMaxSheetWidth = 2048;

// One frame to draw: its art, its pose in an animation and its pattern entry.
struct FrameJob {
    std::string name;
    assets::Art art;
    FramePose pose;
    std::string entry;
};

// Emits single frames first, then ranges, then patterns. Pattern names are taken from frameNames
// by position, so that function has to list names in this same order.
std::vector<FrameJob> frameJobs(const assets::SheetSpec& sheet) {
    std::vector<FrameJob> jobs;
    for (const assets::FrameSpec& frame : sheet.frames) {
        jobs.push_back({std::string(frame.name), frame.art, {}, {}});
    }
    for (const assets::FrameRange& range : sheet.ranges) {
        // Both ends of a range count: 1 to 4 gives count 4, and number 3 gets index 2.
        const int count = range.last - range.first + 1;
        for (int number = range.first; number <= range.last; ++number) {
            jobs.push_back(
                {assets::numberedFrame(range.prefix, number), range.art, {number - range.first, count}, {}});
        }
    }
    const std::vector<std::string> names = assets::frameNames(sheet);
    // Skips the names of the single and range frames already queued above.
    std::size_t at = jobs.size();
    for (const assets::FramePattern& pattern : sheet.patterns) {
        for (const std::string_view entry : pattern.entries) {
            jobs.push_back({names[at++], pattern.art, {}, std::string(entry)});
        }
    }
    return jobs;
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

}  // namespace

SheetLayout packFrames(const std::vector<PackedFrame>& sized, int maxWidth) {
    // Sorts indices rather than frames, so the layout can be returned in the caller's order.
    std::vector<std::size_t> order(sized.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        return sized[a].height != sized[b].height ? sized[a].height > sized[b].height
                                                  : sized[a].name < sized[b].name;
    });
    SheetLayout layout;
    layout.frames = sized;
    int x = kGap;
    int y = kGap;
    int shelfHeight = 0;
    for (const std::size_t i : order) {
        PackedFrame& frame = layout.frames[i];
        // The second condition keeps a frame wider than the limit from opening a new row when the
        // current one is still empty. With maxWidth 100, a 60 wide frame moves x from 2 to 64; a
        // 50 wide one would then need 116 and wraps.
        if (x + frame.width + kGap > maxWidth && x > kGap) {
            y += shelfHeight + kGap;
            x = kGap;
            shelfHeight = 0;
        }
        frame.x = x;
        frame.y = y;
        x += frame.width + kGap;
        shelfHeight = std::max(shelfHeight, frame.height);
        layout.width = std::max(layout.width, x);
    }
    // Adds the last row, which no wrap has closed. An empty list gives width 0 and height 4.
    layout.height = y + shelfHeight + kGap;
    return layout;
}

std::string buildSheet(const assets::SheetSpec& sheet, const std::filesystem::path& root, Painter& painter) {
    const std::vector<FrameJob> jobs = frameJobs(sheet);
    std::vector<PackedFrame> sized;
    long area = 0;
    int widest = 0;
    for (const FrameJob& job : jobs) {
        sized.push_back({job.name, 0, 0, job.art.width, job.art.height});
        // Each frame is counted with one gap per axis, matching the step the packer takes.
        area += static_cast<long>(job.art.width + kGap) * (job.art.height + kGap);
        widest = std::max(widest, job.art.width + 2 * kGap);
    }
    // Roughly square textures: about the square root of the area, never narrower than a frame.
    const int width =
        std::clamp(static_cast<int>(std::sqrt(static_cast<double>(area)) * 1.1), widest, kMaxSheetWidth);
    // Ten frames of 100 x 100 have an area of 104040, which gives a limit of 354. Three fit in a
    // row, so the texture becomes 308 x 410.
    const SheetLayout layout = packFrames(sized, std::max(width, widest));

    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layout.width, layout.height),
                    &cairo_surface_destroy);
    Context cr(cairo_create(surface.get()), &cairo_destroy);
    PlistValue frames = PlistValue::dictionary();
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const PackedFrame& frame = layout.frames[i];
        // The painter draws at the origin, so the translation places the frame and the clip stops
        // art from spilling into its neighbours. Restoring drops both before the next frame.
        cairo_save(cr.get());
        cairo_translate(cr.get(), frame.x, frame.y);
        cairo_rectangle(cr.get(), 0, 0, frame.width, frame.height);
        cairo_clip(cr.get());
        painter.paint(cr.get(), jobs[i].art, jobs[i].pose, jobs[i].entry);
        cairo_restore(cr.get());
        // set returns a reference to the temporary dictionary, which lives until the end of this
        // statement; the outer call copies it into its parameter.
        frames.set(frame.name, PlistValue::dictionary()
                                   .set("x", frame.x)
                                   .set("y", frame.y)
                                   .set("w", frame.width)
                                   .set("h", frame.height)
                                   .set("rotated", false));
    }
    const std::filesystem::path texture = root / sheet.texturePath();
    if (std::string failure = writeImage(surface.get(), texture); !failure.empty()) {
        return failure;
    }
    PlistValue list = PlistValue::dictionary();
    list.set("frames", std::move(frames));
    list.set("metadata",
             PlistValue::dictionary()
                 .set("texture", texture.filename().string())
                 .set("size", std::to_string(layout.width) + "x" + std::to_string(layout.height)));
    std::ofstream out(root / sheet.plistPath(), std::ios::trunc);
    out << list.toXml();
    // A file that could not be opened leaves the stream in a failed state and is reported here
    // too.
    return out ? std::string() : "cannot write " + sheet.plistPath();
}

}  // namespace winter::assetgen
