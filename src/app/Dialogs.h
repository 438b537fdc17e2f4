// Every question, message and dialog the window shows goes through this seam, so tests can answer them.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

#include "UserPrompts.h"

class QPrinter;

namespace tagsmith {

// What the font dialog chooses: the face, size, style and effects, and the text colour.
struct EditorFont
{
    QFont font;
    QColor color;
};

class Dialogs : public UserPrompts
{
public:
    // The standard error box: caption "Tagsmith", error icon, one OK button.
    virtual void showError(const QString &message) = 0;
    // An "Information" box with the information icon and OK.
    virtual void showInformation(const QString &message) = 0;

    // Printing: Qt's print dialog and page set-up dialog on the printer; false when cancelled.
    virtual bool showPrintDialog(QPrinter &printer) = 0;
    virtual bool showPageSetupDialog(QPrinter &printer) = 0;
    // View options: the colour dialog and the font dialog (with underline, strikeout and colour), each
    // preset to the current value; nothing when cancelled.
    virtual std::optional<QColor> chooseColor(const QColor &initial) = 0;
    virtual std::optional<EditorFont> chooseFont(const EditorFont &initial) = 0;
};

// The error box text: the message, with a full stop added when its last character comes after "." in
// the character table (so "Printer not found!" stays as it is).
QString errorBoxText(const QString &message);

} // namespace tagsmith
