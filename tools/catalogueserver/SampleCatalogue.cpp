#include "tools/catalogueserver/SampleCatalogue.h"

#include <cairo.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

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

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void roundedSquare(cairo_t* cr, double inset, double size, double radius) {
    const double lo = inset;
    const double hi = size - inset;
    cairo_new_sub_path(cr);
    cairo_arc(cr, hi - radius, lo + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, hi - radius, hi - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, lo + radius, hi - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, lo + radius, lo + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace

Colour iconColour(int number) {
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

    roundedSquare(cr, s * 0.04, s, s * 0.18);
    cairo_set_source_rgb(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s * 0.04);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);

    const std::string label = std::to_string(number);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, s * 0.55);
    cairo_text_extents_t extents{};
    cairo_text_extents(cr, label.c_str(), &extents);
    cairo_move_to(cr, (s - extents.width) / 2 - extents.x_bearing,
                  (s - extents.height) / 2 - extents.y_bearing);
    cairo_show_text(cr, label.c_str());

    std::string png;
    cairo_surface_flush(surface.get());
    if (cairo_surface_write_to_png_stream(surface.get(), &appendToString, &png) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cairo could not encode icon " + label);
    }
    return png;
}

std::string iconTarget(int number) {
    return "/icons/" + std::to_string(number) + ".png";
}

std::vector<std::string> serveSample(CatalogueServer& server, int count) {
    std::vector<std::string> urls;
    for (int number = 1; number <= count; ++number) {
        server.route(iconTarget(number), Answer::ok(iconPng(number), "image/png"));
        urls.push_back(server.url(iconTarget(number)));
    }
    server.route(kCatalogueTarget, Answer::ok(catalogueJson(urls), "application/json"));
    return urls;
}

}  // namespace winter::catalogue
