// For window tests that drive real modal dialogs: answering the first one of a kind that comes up.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

// Runs `answer` on the first modal dialog of the given kind that comes up. Returns the watching timer;
// it deletes itself once it has answered.
template<typename Dialog> QTimer *whenDialogShows(const std::function<void(Dialog *)> &answer)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start();
    return timer;
}
