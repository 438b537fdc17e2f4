// Holds back the user's input while a long text operation runs, and brings the editor view up to date once.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "TextModel.h"

class QEvent;
class QWidget;

namespace tagsmith {

// While it lives, the window keeps painting whenever processEvents is called, but nothing the user does
// reaches the document: keyboard and mouse input waits in the window system's queue, input sent straight
// to a widget is kept and replayed afterwards, drops are refused, and closing the window waits until the
// end. The model's changes are gathered and shown in the view in one go when the hold ends.
class InputHold : public QObject, public TextModelObserver
{
public:
    // view is the model's observer that shows the text; it must outlive the hold.
    InputHold(QWidget *window, TextModel &model, TextModelObserver *view);
    ~InputHold() override;
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    // Whether a hold is in force anywhere in the program.
    static bool active() { return s_active; }

    // Paints and handles the window system's other events; the user's input stays queued.
    void processEvents();

    // TextModelObserver
    void textReplaced(int32_t position, int32_t removedLength, int32_t insertedLength) override;
    void selectionSet(bool scrollToCaret) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct HeldEvent
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    static bool s_active;
    QPointer<QWidget> m_window;
    TextModel &m_model;
    TextModelObserver *m_view;
    std::vector<HeldEvent> m_held;
    bool m_closeRequested = false;

    // The changed stretch: everything before m_changeStart and the last m_unchangedTail bytes are as
    // the view still shows them.
    bool m_changed = false;
    int32_t m_lengthBefore = 0;
    int32_t m_changeStart = 0;
    int32_t m_unchangedTail = 0;
    bool m_selectionSet = false;
    bool m_scrollToCaret = false;
};

} // namespace tagsmith
