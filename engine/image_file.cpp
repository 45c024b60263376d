// PNG / JPEG decoding and PNG writing through stb (the library ships the
// implementations, so none is compiled here).
#include "engine/image_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace eng {

// The decoder's buffer is copied into the result and freed here, so the caller owns plain vectors.
// On failure error is set while image stays 0 by 0 with no pixels.
DecodedImage decodeImage(const std::string& bytes) {
    DecodedImage result;
    if (bytes.empty()) {
        result.error = "empty file";
        return result;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand every image to RGBA, so the buffer holds w * h * 4 bytes even
    // when channels, the file's own count, comes back as 1 or 3.
    stbi_uc* pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        result.error = std::string("not a readable image (") + (reason ? reason : "unknown") + ")";
        return result;
    }
    result.image.width = w;
    result.image.height = h;
    result.image.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return result;
}

bool writePng(const std::string& path, const uint8_t* rgba, int width, int height) {
    return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

bool writePngBottomUp(const std::string& path, const uint8_t* rgba, int width, int height) {
    const size_t stride = size_t(width) * 4;
    std::vector<uint8_t> flipped(stride * size_t(height));
    // Output row y takes input row height - 1 - y: with height 3, rows 0, 1, 2 are copied from 2,
    // 1, 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(flipped.data() + size_t(y) * stride, rgba + size_t(height - 1 - y) * stride, stride);
    return writePng(path, flipped.data(), width, height);
}

}  // namespace eng
