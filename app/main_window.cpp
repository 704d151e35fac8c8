#include "main_window.h"

#include "window_icon.h"

#include <QIcon>
#include <QPixmap>

namespace quillmere {

void prepare_main_window(QWidget& window)
{
    // The icon keeps its own pixmap; the decoded image ends here.
    window.setWindowIcon(QIcon(QPixmap::fromImage(window_icon_image())));
    window.resize(start_width, start_height);
}

}  // namespace quillmere
