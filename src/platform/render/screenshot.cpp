/*
 * Checks the pixel buffer against the stated size, encodes it as PNG into a string and hands that
 * to WriteOutputFile.
 */
#include "platform/render/screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/io/output_file.h"
#include "platform/io/printable.h"

namespace dinosim {

namespace {

// The encoder passes back the context pointer it was given, here the string that collects the
// output.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

}  // namespace

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string& error) {
    // Four bytes per pixel: a 2x2 picture needs exactly 16. The encoder gets only a pointer and a
    // row stride of width * 4, so a shorter buffer would be read past its end.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = Quoted(path) + ": the picture has no pixels to write";
        return false;
    }
    // Encoded in memory first, so the file is written (and its errors seen) in one place.
    std::string png;
    if (!stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba.data(), width * 4) ||
        png.empty()) {
        error = Quoted(path) + ": the picture could not be encoded as PNG";
        return false;
    }
    return WriteOutputFile(path, png, kScreenshotFileKind, error);
}

}  // namespace dinosim
