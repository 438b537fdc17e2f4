// Scripted answers for the window's dialogs, recording every question asked.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "Dialogs.h"

namespace tagsmith {

// Stands in for Dialogs in window tests. Each query takes its reply from the front of a public
// queue that the test fills beforehand, and each call is recorded in a public list or counter so
// the test can check what was asked and how often.
class FakeDialogs : public Dialogs
{
public:
    Answer askYesNoCancel(const std::string &text) override
    {
        // The question is recorded before the queue is checked, so a test sees it even when no
        // answer was queued and the reply falls back to Cancel.
        questions.append(QString::fromStdString(text));
        if (answers.empty())
            return Answer::Cancel;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> chooseSaveFile(const std::optional<std::string> &initialName) override
    {
        // A call without an initial name is logged as "<last>", so a test can tell it apart from a
        // call that proposed a name.
        saveDialogInitialNames.append(
            initialName ? QString::fromStdString(*initialName) : QStringLiteral("<last>"));
        return next(saveFiles);
    }
    std::optional<std::string> chooseOpenFile() override
    {
        ++openDialogCount;
        return next(openFiles);
    }
    // Errors are stored after passing through errorBoxText, and information messages are stored as
    // given, so tests compare errors in the form errorBoxText gives them.
    void showError(const QString &message) override { errors.append(errorBoxText(message)); }
    void showInformation(const QString &message) override { information.append(message); }

    // Printing: an unset dialog answers Cancel; a set one may set the printer up and answer.
    bool showPrintDialog(QPrinter &printer) override
    {
        ++printDialogCount;
        return printDialog ? printDialog(printer) : false;
    }
    bool showPageSetupDialog(QPrinter &printer) override
    {
        ++pageSetupDialogCount;
        return pageSetupDialog ? pageSetupDialog(printer) : false;
    }
    std::function<bool(QPrinter &)> printDialog;
    std::function<bool(QPrinter &)> pageSetupDialog;
    int printDialogCount = 0;
    int pageSetupDialogCount = 0;
    // View options: scripted choices, and the values each dialog was preset to.
    std::optional<QColor> chooseColor(const QColor &initial) override
    {
        colorDialogPresets.append(initial);
        return nextChoice(colors);
    }
    std::optional<EditorFont> chooseFont(const EditorFont &initial) override
    {
        fontDialogPresets.push_back(initial);
        return nextChoice(fonts);
    }
    std::deque<std::optional<QColor>> colors;
    QList<QColor> colorDialogPresets;
    std::deque<std::optional<EditorFont>> fonts;
    std::vector<EditorFont> fontDialogPresets;
    // This uses the same pop-or-nullopt rule as next, for any choice type: a queued nullopt and an
    // empty queue give the same result.
    template<typename T> static std::optional<T> nextChoice(std::deque<std::optional<T>> &queue)
    {
        if (queue.empty())
            return std::nullopt;
        auto v = queue.front();
        queue.pop_front();
        return v;
    }

    // The test fills this queue and askYesNoCancel takes one answer from the front per call.
    std::deque<Answer> answers;
    std::deque<std::optional<std::string>> saveFiles;
    std::deque<std::optional<std::string>> openFiles;
    QStringList questions;
    QStringList saveDialogInitialNames;
    int openDialogCount = 0;
    QStringList errors;
    QStringList information;

private:
    // Pops the front entry. When the queue is empty the result is nullopt, so a test that queues
    // nothing gets the same reply as one that queues a nullopt.
    static std::optional<std::string> next(std::deque<std::optional<std::string>> &queue)
    {
        if (queue.empty())
            return std::nullopt;
        auto v = queue.front();
        queue.pop_front();
        return v;
    }
};

} // namespace tagsmith
