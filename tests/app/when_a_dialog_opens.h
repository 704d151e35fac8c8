// Acts on the next modal dialog as soon as it is open, for tests that go
// through the platform's real dialogs.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

inline void when_a_dialog_opens(std::function<void(QDialog*)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start();
}
