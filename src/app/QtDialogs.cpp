// The real dialogs: Qt message boxes and file dialogs with the program's captions and filters.
#include "QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>

#include "DocumentState.h"
#include "FontColorDialog.h"

namespace tagsmith {

// Appends a full stop only when the last UTF-16 unit sorts above '.': "Cannot open file" becomes
// "Cannot open file.", while "Done." ('.' itself), "Failed!" ('!' is 0x21) and "Error)" (')' is
// 0x29) stay as they are. An empty message is returned unchanged.
QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

// The text's bytes are decoded the way QFile decodes file names, so a path quoted in the question
// shows as the file system spells it. Enter answers Yes; Escape, and any result other than Yes or
// No, answers Cancel.
UserPrompts::Answer QtDialogs::askYesNoCancel(const std::string &text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmation"), QFile::decodeName(text.c_str()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_owner);
    box.setObjectName(QStringLiteral("ConfirmationBox"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

// Shared by both file dialogs. Returns nothing on cancel or an empty selection. On acceptance it
// stores the chosen name into lastName, which is one of the two remembered-name members, so the
// next dialog of that kind preselects it. The name is handed back as bytes from QFile::encodeName,
// the reverse of the decoding used for names passed in.
std::optional<std::string> QtDialogs::runFileDialog(QFileDialog &dialog, QString &lastName)
{
    // The object name follows the accept mode, so the open and save dialogs can be told apart by
    // name.
    dialog.setObjectName(dialog.acceptMode() == QFileDialog::AcceptSave ? QStringLiteral("SaveDialog")
                                                                        : QStringLiteral("OpenDialog"));
    dialog.setDefaultSuffix(QStringLiteral("html"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    // Qt's own dialog behaves the same on every desktop: default suffix, no overwrite question, no
    // existence check.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Any name may be typed: a file that does not exist is reported when it is loaded.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Only the first selected file is used.
    lastName = dialog.selectedFiles().constFirst();
    return std::string(QFile::encodeName(lastName).constData());
}

// An explicit initial name wins over the remembered one. Save and open remember their last names
// separately, so saving does not change what Open preselects.
std::optional<std::string> QtDialogs::chooseSaveFile(const std::optional<std::string> &initialName)
{
    QFileDialog dialog(m_owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("HTML Files (*.html)"), QStringLiteral("ASP Files (*.asp)"),
        QStringLiteral("PHP Files (*.php)"), QStringLiteral("All Files (*)")});
    const QString name = initialName ? QFile::decodeName(initialName->c_str()) : m_lastSaveName;
    // With neither an initial name nor a previous save, the dialog opens with no file preselected.
    if (!name.isEmpty())
        dialog.selectFile(name);
    return runFileDialog(dialog, m_lastSaveName);
}

std::optional<std::string> QtDialogs::chooseOpenFile()
{
    QFileDialog dialog(m_owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The trailing '*' widens each pattern: "*.htm*" matches both .htm and .html, and "*.asp*"
    // matches both .asp and .aspx. The save filters name exact extensions instead.
    dialog.setNameFilters({QStringLiteral("HTML Files (*.htm*)"), QStringLiteral("ASP Files (*.asp*)"),
        QStringLiteral("PHP Files (*.php*)"), QStringLiteral("All Files (*)")});
    if (!m_lastOpenName.isEmpty())
        dialog.selectFile(m_lastOpenName);
    return runFileDialog(dialog, m_lastOpenName);
}

void QtDialogs::showError(const QString &message)
{
    // The caption is the program's title, and the text goes through errorBoxText to end in a full
    // stop.
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(ApplicationTitle), errorBoxText(message),
        QMessageBox::Ok, m_owner);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}

void QtDialogs::showInformation(const QString &message)
{
    QMessageBox box(
        QMessageBox::Information, QStringLiteral("Information"), message, QMessageBox::Ok, m_owner);
    box.setObjectName(QStringLiteral("InformationBox"));
    box.exec();
}

// Printing ------------------------------------------------------------------------------------------

bool QtDialogs::showPrintDialog(QPrinter &printer)
{
    QPrintDialog dialog(&printer, m_owner);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // The whole document is always printed; printing to a PDF file stays, for machines without a printer.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::showPageSetupDialog(QPrinter &printer)
{
    QPageSetupDialog dialog(&printer, m_owner);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QColor> QtDialogs::chooseColor(const QColor &initial)
{
    QColorDialog dialog(initial, m_owner);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    // Uses Qt's own colour dialog rather than the desktop's, as the file dialogs do.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.currentColor();
}

std::optional<EditorFont> QtDialogs::chooseFont(const EditorFont &initial)
{
    // The program's own font and colour dialog; its chosen() value is returned only when the
    // dialog is accepted.
    FontColorDialog dialog(initial, m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

} // namespace tagsmith
