/*
 * Turns the built-in base64 text into GIF bytes and those into an image, anew on each call;
 * undecodable data gives a null image.
 */
#include "window_icon.h"

#include "window_icon_base64.h"

#include <QByteArray>

namespace quillmere {

std::string_view window_icon_base64() { return window_icon_base64_text; }

QImage window_icon_image()
{
    const std::string_view text = window_icon_base64();
    const QByteArray gif = QByteArray::fromBase64(QByteArray(text.data(), qsizetype(text.size())));
    return QImage::fromData(gif, "GIF");
}

}  // namespace quillmere
