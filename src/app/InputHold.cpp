// Holds back the user's input while a long text operation runs, and brings the editor view up to date once.
#include "InputHold.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace tagsmith {

bool InputHold::s_active = false;

namespace {

bool isHeldInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

InputHold::InputHold(QWidget *window, TextModel &model, TextModelObserver *view)
    : m_window(window)
    , m_model(model)
    , m_view(view)
    , m_lengthBefore(model.length())
{
    s_active = true;
    // The view shows the old text until the end; it stops following the model meanwhile.
    m_model.removeObserver(view);
    m_model.addObserver(this);
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

InputHold::~InputHold()
{
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
    m_model.removeObserver(this);
    if (m_view) {
        m_model.addObserver(m_view);
        if (m_changed) {
            const int32_t lengthAfter = m_model.length();
            m_view->textReplaced(m_changeStart, m_lengthBefore - m_changeStart - m_unchangedTail,
                lengthAfter - m_changeStart - m_unchangedTail);
        }
        if (m_changed || m_selectionSet)
            m_view->selectionSet(m_scrollToCaret);
    }
    s_active = false;
    // What was held happens now, in the order it came.
    for (HeldEvent &held : m_held) {
        if (held.receiver)
            QCoreApplication::postEvent(held.receiver, held.event.release());
    }
    if (m_closeRequested && m_window)
        QTimer::singleShot(0, m_window, [window = m_window] { window->close(); });
}

void InputHold::processEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void InputHold::textReplaced(int32_t position, int32_t, int32_t insertedLength)
{
    const int32_t tail = m_model.length() - position - insertedLength;
    if (!m_changed) {
        m_changed = true;
        m_changeStart = position;
        m_unchangedTail = tail;
        return;
    }
    m_changeStart = std::min(m_changeStart, position);
    m_unchangedTail = std::min(m_unchangedTail, tail);
}

void InputHold::selectionSet(bool scrollToCaret)
{
    m_selectionSet = true;
    m_scrollToCaret = m_scrollToCaret || scrollToCaret;
}

bool InputHold::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        // A drop cannot wait: its data belongs to the drag. The refused drop shows on the pointer.
        event->ignore();
        if (type == QEvent::DragMove || type == QEvent::DragEnter)
            static_cast<QDropEvent *>(event)->setDropAction(Qt::IgnoreAction);
        return true;
    }
    if (type == QEvent::Close && watched == m_window) {
        m_closeRequested = true;
        event->ignore();
        return true;
    }
    if (isHeldInput(type) && (watched->isWidgetType() || watched->isWindowType())) {
        m_held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tagsmith
