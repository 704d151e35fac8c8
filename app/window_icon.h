// The main window's icon: a 16 x 16 GIF87a picture built into the program as
// base64 text (generated from assets/window_icon.gif) and decoded on demand.
#pragma once

#include <QImage>

#include <string_view>

namespace quillmere {

std::string_view window_icon_base64();

// Decodes the built-in text; the caller owns the only copy of the image.
QImage window_icon_image();

}  // namespace quillmere
