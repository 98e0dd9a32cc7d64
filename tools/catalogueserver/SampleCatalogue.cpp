/*
 * Builds a sample catalogue and publishes it on a loopback server: numbered icons drawn with
 * cairo, and a JSON text that lists their addresses. serveSample drives the rest, drawing and
 * routing each icon, collecting its address and then routing the JSON made from those addresses.
 * Icons depend only on their number and size, and the digits are plain rectangles.
 */
#include "tools/catalogueserver/SampleCatalogue.h"

#include <cairo.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace winter::catalogue {
namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

constexpr std::array<Colour, 6> kColours{{
    {217, 64, 64},
    {51, 140, 217},
    {64, 179, 89},
    {242, 166, 38},
    {153, 89, 204},
    {38, 166, 166},
}};

// Cairo hands over the PNG in pieces; closure is the string in iconPng that collects them.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void roundedSquare(cairo_t* cr, double inset, double size, double radius) {
    const double lo = inset;
    const double hi = size - inset;
    // Starts without a current point, so no line is drawn from an earlier path. The four arcs run
    // clockwise from the top right corner, and cairo joins each to the next with a straight edge.
    cairo_new_sub_path(cr);
    cairo_arc(cr, hi - radius, lo + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, hi - radius, hi - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, lo + radius, hi - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, lo + radius, lo + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Segments a (top) to g (middle) of each digit, as bits 0 to 6; '-' lights g only.
std::uint8_t segmentsOf(char digit) {
    constexpr std::uint8_t kDigits[] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    // Labels come from std::to_string, so the only other character to reach the fallback is the
    // minus sign.
    return digit >= '0' && digit <= '9' ? kDigits[digit - '0'] : 0x40;
}

// Adds the lit segments of `digit` to the path, in the box at (left, top) of the given size.
void drawDigit(cairo_t* cr, char digit, double left, double top, double width, double height, double t) {
    // The top edge of the middle bar. Upright segments are half + t long, so the upper ones end at
    // the bar's lower edge and the lower ones start at its upper edge. With height 56 and t 7,
    // half is 24.5: the upper pair covers 0 to 31.5 and the lower pair 24.5 to 56.
    const double middle = top + (height - t) / 2;
    const double half = (height - t) / 2;
    const struct {
        double x, y, w, h;
    } segments[] = {
        {left, top, width, t},                    // a
        {left + width - t, top, t, half + t},     // b
        {left + width - t, middle, t, half + t},  // c
        {left, top + height - t, width, t},       // d
        {left, middle, t, half + t},              // e
        {left, top, t, half + t},                 // f
        {left, middle, width, t},                 // g
    };
    const std::uint8_t lit = segmentsOf(digit);
    // Overlapping rectangles are all added in the same direction, so cairo's default winding rule
    // fills the overlaps instead of cutting holes.
    for (int segment = 0; segment < 7; ++segment) {
        if ((lit >> segment) & 1) {
            cairo_rectangle(cr, segments[segment].x, segments[segment].y, segments[segment].w,
                            segments[segment].h);
        }
    }
}

}  // namespace

Colour iconColour(int number) {
    // Colours repeat every six numbers: 1 and 7 both take index 1, and 6 takes index 0. abs keeps
    // the index in range for negative numbers.
    return kColours[static_cast<std::size_t>(std::abs(number)) % kColours.size()];
}

std::string catalogueJson(const std::vector<std::string>& iconUrls) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> json(text);
    json.StartObject();
    json.Key("code");
    json.String("0");
    json.Key("obj");
    json.StartObject();
    json.Key("7:新品上线");
    json.StartArray();
    int number = 1;
    for (const std::string& url : iconUrls) {
        json.StartObject();
        json.Key("name");
        // Counts from 1 in list order, which matches the icon numbers serveSample uses, so "Sample
        // app 3" shows the icon with a 3.
        json.String(("Sample app " + std::to_string(number++)).c_str());
        json.Key("image_path");
        json.String(url.c_str(), static_cast<rapidjson::SizeType>(url.size()));
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.EndObject();
    return text.GetString();
}

std::string iconPng(int number, int size) {
    const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
    const std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    const Colour colour = iconColour(number);
    const double s = size;

    // The inset leaves room for the border, which is centred on the path: at size 100 the edge
    // lies at 4 and the 4 wide line covers 2 to 6, inside the picture.
    roundedSquare(cr, s * 0.04, s, s * 0.18);
    cairo_set_source_rgb(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
    // Keeps the path for the white border; the stroke then clears it, so the digits start from an
    // empty path.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s * 0.04);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);

    // The number in seven-segment digits: drawn from shapes alone, so no font is looked up.
    const std::string label = std::to_string(number);
    const double height = s * 0.56;
    // Shrinks the digits once the label is longer than two characters. At size 100, two digits are
    // 32 wide with a gap of 8, 72 in total, and start at 14; three digits are about 21.3 wide.
    const double width = std::min(s * 0.32, s * 0.8 / static_cast<double>(label.size()) * 0.8);
    const double gap = width * 0.25;
    const double thickness = s * 0.07;
    const double total = static_cast<double>(label.size()) * (width + gap) - gap;
    double left = (s - total) / 2;
    const double top = (s - height) / 2;
    for (const char digit : label) {
        drawDigit(cr, digit, left, top, width, height, thickness);
        left += width + gap;
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);

    std::string png;
    cairo_surface_flush(surface.get());
    // The one status check covers the drawing too: cairo objects carry an earlier error along,
    // such as a failed surface creation, and the export reports it.
    if (cairo_surface_write_to_png_stream(surface.get(), &appendToString, &png) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cairo could not encode icon " + label);
    }
    return png;
}

std::string iconTarget(int number) {
    return "/icons/" + std::to_string(number) + ".png";
}

std::vector<std::string> serveSample(net::LoopbackHttpServer& server, int count) {
    std::vector<std::string> urls;
    for (int number = 1; number <= count; ++number) {
        server.route(iconTarget(number), net::Answer::ok(iconPng(number), "image/png"));
        urls.push_back(server.url(iconTarget(number)));
    }
    // Routed after the icons, so whoever can fetch the catalogue finds each listed icon already
    // served. A count of 0 gives a catalogue with an empty array.
    server.route(kCatalogueTarget, net::Answer::ok(catalogueJson(urls), "application/json"));
    return urls;
}

}  // namespace winter::catalogue
