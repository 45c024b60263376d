// Canvas: cairo surface ownership and deterministic PNG/JPEG output.
#include "tools/artlib/canvas.h"

#include <stb_image_write.h>

namespace art {

// Owns a cairo image surface and the context that draws on it, both living as long as the object.
// Drawing goes through the context, and both save methods read the result back through rgba(),
// which turns cairo's premultiplied pixels into packed straight-alpha bytes. PNG output keeps the
// alpha, while JPEG output blends it onto white. The surface has to be initialised before the
// context made from it, an order set by the member declarations in the header.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::fill(Rgba colour) {
    cairo_save(cr_);
    // SOURCE replaces the pixels, alpha included, where the default operator would blend a
    // translucent colour with what is there.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, colour.r, colour.g, colour.b, colour.a);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

std::vector<std::uint8_t> Canvas::rgba() const {
    // Cairo requires a flush before its pixels are read directly.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    // Rows may be padded, so they are found by stride; the output has no padding.
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (a != 0 && a != 255) {  // cairo stores premultiplied colour
                // Adding a / 2 rounds to nearest: alpha 128 with a stored 64 gives (16320 + 64) /
                // 128 = 128. Alpha 0 is skipped, as it would divide by zero.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            std::uint8_t* o = &out[(static_cast<std::size_t>(y) * width_ + x) * 4];
            o[0] = static_cast<std::uint8_t>(r > 255 ? 255 : r);
            o[1] = static_cast<std::uint8_t>(g > 255 ? 255 : g);
            o[2] = static_cast<std::uint8_t>(b > 255 ? 255 : b);
            o[3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

bool Canvas::savePng(const std::string& path) const {
    const std::vector<std::uint8_t> pixels = rgba();
    return stbi_write_png(path.c_str(), width_, height_, 4, pixels.data(), width_ * 4) != 0;
}

bool Canvas::saveJpeg(const std::string& path, int quality) const {
    const std::vector<std::uint8_t> pixels = rgba();
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width_) * height_ * 3);
    for (std::size_t i = 0, n = static_cast<std::size_t>(width_) * height_; i < n; ++i) {
        // Flatten onto white so any transparent corner reads as paper, not black.
        const unsigned a = pixels[i * 4 + 3];
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = static_cast<std::uint8_t>((pixels[i * 4 + c] * a + 255 * (255 - a) + 127) / 255);
    }
    return stbi_write_jpg(path.c_str(), width_, height_, 3, rgb.data(), quality) != 0;
}

void paintCanvas(cairo_t* target, const Canvas& source, double x, double y, double sx, double sy, double alpha) {
    cairo_save(target);
    // Translating before scaling keeps x and y in the target's own units.
    cairo_translate(target, x, y);
    cairo_scale(target, sx, sy);
    cairo_set_source_surface(target, source.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(target), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(target, alpha);
    cairo_restore(target);
}

}  // namespace art
