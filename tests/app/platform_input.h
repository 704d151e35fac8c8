// Input and close requests put into the window system's queue as a platform
// would put them there: they wait until an event loop takes them out.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

using QueuedDelivery = QWindowSystemInterface::AsynchronousDelivery;

inline void queue_click(QWidget* widget)
{
    QWindow* window = widget->window()->windowHandle();
    const QPoint centre = widget->rect().center();
    const QPointF local = widget->mapTo(widget->window(), centre);
    const QPointF global = widget->mapToGlobal(centre);
    QWindowSystemInterface::handleMouseEvent<QueuedDelivery>(
        window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QueuedDelivery>(
        window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

inline void queue_key(QWidget* widget, Qt::Key key, const QString& text)
{
    QWindow* window = widget->window()->windowHandle();
    QWindowSystemInterface::handleKeyEvent<QueuedDelivery>(window, QEvent::KeyPress, key,
                                                           Qt::NoModifier, text);
    QWindowSystemInterface::handleKeyEvent<QueuedDelivery>(window, QEvent::KeyRelease, key,
                                                           Qt::NoModifier, text);
}

// What the window manager sends when the user clicks the close button.
inline void queue_close_request(QWidget* window)
{
    QWindowSystemInterface::handleCloseEvent<QueuedDelivery>(window->windowHandle());
}
