// The real dialogs: Qt message boxes and file dialogs with the program's captions and filters.
#pragma once

#include <QPointer>
#include <QString>

#include "Dialogs.h"

class QFileDialog;
class QWidget;

namespace tagsmith {

// Implements Dialogs with modal Qt dialogs parented to the owner widget. Each instance remembers
// its last opened and last saved names for the lifetime of the object.
class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(QWidget *owner)
        : m_owner(owner)
    { }

    Answer askYesNoCancel(const std::string &text) override;
    std::optional<std::string> chooseSaveFile(const std::optional<std::string> &initialName) override;
    std::optional<std::string> chooseOpenFile() override;
    void showError(const QString &message) override;
    void showInformation(const QString &message) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    std::optional<EditorFont> chooseFont(const EditorFont &initial) override;

    bool showPrintDialog(QPrinter &printer) override;
    bool showPageSetupDialog(QPrinter &printer) override;

private:
    std::optional<std::string> runFileDialog(QFileDialog &dialog, QString &lastName);

    // A QPointer becomes null when the owner widget is destroyed, so later dialogs are created
    // without a parent.
    QPointer<QWidget> m_owner;
    // Written by runFileDialog after an accepted save, and preselected when no initial name is
    // given.
    QString m_lastSaveName;
    QString m_lastOpenName;
};

} // namespace tagsmith
