// A drawing surface for the asset generators: a cairo ARGB32 image that
// saves itself as PNG or JPEG with stb, byte for byte the same every run.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artlib/palette.h"

namespace art {

class Canvas {
public:
    Canvas(int width, int height);  // in pixels; starts fully transparent
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    void fill(Rgba colour);  // paints the whole surface

    // Straight-alpha RGBA bytes, row by row from the top.
    std::vector<std::uint8_t> rgba() const;

    bool savePng(const std::string& path) const;
    bool saveJpeg(const std::string& path, int quality) const;  // quality 1..100, alpha dropped

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Paints `source` onto `target` with its top-left at (x, y), scaled by (sx, sy).
void paintCanvas(cairo_t* target, const Canvas& source, double x, double y, double sx = 1.0, double sy = 1.0,
                 double alpha = 1.0);

}  // namespace art
