// Times the text tools in the window on the 50 MB document of the view bench, next to loading that document
// in the same run: case conversion of the whole text and of a whole-text selection, Find Next over the
// whole text, Replace All of a common word.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchDocument.h"
#include "CodeEditor.h"
#include "Dialogs.h"
#include "FindDialog.h"
#include "MAIN.h"
#include "ReplaceDialog.h"

using namespace tagsmith;
using tagsmith::bench::medianMs;

namespace {

// The same document as the view bench, with a marker at each end for the searches.
std::string makeDocument(size_t targetBytes)
{
    // Uses the same lines as the shared document, plus a FIRSTMARK line at the start and LastMark
    // with no line break at the end. The loop stops at targetBytes, so the trailer adds 8 bytes
    // beyond it.
    std::string text;
    text.reserve(targetBytes + 128);
    text += "FIRSTMARK\r\n";
    const std::string line
        = "<p class=\"x\">Merhaba d\xFCnya \xFE\xF0\xFD\xDD \xC7 some more text here</p>\r\n";
    while (text.size() < targetBytes)
        text += line;
    text += "LastMark";
    return text;
}

// Answers nothing and counts the messages, so a search that fails shows in the figures.
class SilentDialogs : public Dialogs
{
public:
    // Every question is answered No. The choosers and dialogs return nothing or false, as if
    // cancelled. Only errors and information are printed.
    Answer askYesNoCancel(const std::string &) override { return Answer::No; }
    std::optional<std::string> chooseSaveFile(const std::optional<std::string> &) override { return {}; }
    std::optional<std::string> chooseOpenFile() override { return {}; }
    void showError(const QString &message) override { std::printf("error: %s\n", qPrintable(message)); }
    void showInformation(const QString &message) override
    {
        std::printf("information: %s\n", qPrintable(message));
    }
    bool showPrintDialog(QPrinter &) override { return false; }
    bool showPageSetupDialog(QPrinter &) override { return false; }
    std::optional<QColor> chooseColor(const QColor &) override { return {}; }
    std::optional<EditorFont> chooseFont(const EditorFont &) override { return {}; }
};

// Wall time of the work in milliseconds, from nanoseconds divided by a million.
double timeMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const size_t size = argc > 1 ? std::stoul(argv[1]) * 1024 * 1024 : 50u * 1024 * 1024;
    const int runs = 3;

    QTemporaryDir dir;
    const std::string path = dir.filePath("big.html").toStdString();
    const std::string doc = makeDocument(size);
    if (!bench::writeFile(path, doc))
        return 1;
    // Counts LF bytes. The final LastMark line has none, so the document has one line more than
    // this figure.
    std::printf("document: %.1f MB, %zu lines\n", doc.size() / 1048576.0,
        size_t(std::count(doc.begin(), doc.end(), '\n')));

    SilentDialogs dialogs;
    // The window gets these dialogs, so any message it raises is printed rather than shown.
    TAppForm form(&dialogs);
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();
    const auto paint = [&] { form.code()->repaint(); };

    std::vector<double> load, lowerAll, upperAll, lowerSelected, upperSelected;
    for (int r = 0; r < runs; ++r) {
        // Clearing first makes each run load into an empty model, as the first run does.
        form.model().clear();
        load.push_back(timeMs([&] {
            form.model().load(path);
            paint();
        }));
        // The document holds upper and lower case letters and the Turkish pairs of both directions.
        lowerAll.push_back(timeMs([&] {
            form.All1Click();
            paint();
        }));
        upperAll.push_back(timeMs([&] {
            form.All2Click();
            paint();
        }));
        // Selects the whole text again before each selected conversion, so both start from the
        // same selection whatever the previous command left.
        form.model().selectAll();
        lowerSelected.push_back(timeMs([&] {
            form.Selected1Click();
            paint();
        }));
        form.model().selectAll();
        upperSelected.push_back(timeMs([&] {
            form.Selected2Click();
            paint();
        }));
    }
    const double loadMs = medianMs(load);
    std::printf("loading the file into the window (model, view, paint): median %.0f ms\n", loadMs);
    const auto report = [&](const char *what, const std::vector<double> &v) {
        std::printf("%-44s median %5.0f ms  (%.2f x load)\n", what, medianMs(v), medianMs(v) / loadMs);
    };
    report("lower case, all (7 passes, view, paint):", lowerAll);
    report("upper case, all (7 passes, view, paint):", upperAll);
    report("lower case, selected (whole text selected):", lowerSelected);
    report("upper case, selected (whole text selected):", upperSelected);

    form.model().load(path);
    paint();
    FindDialog *find = form.findDialog();
    auto *findWhat = find->findChild<QLineEdit *>(QStringLiteral("FindWhatEdit"));
    // Sets the search text, the case and whole word checks and the direction through the dialog's
    // own controls. It then runs five searches, each from the same position, and returns their
    // median.
    const auto findNext = [&](const char *what, bool matchCase, bool wholeWord, bool down, int32_t from) {
        findWhat->setText(QString::fromLatin1(what));
        find->findChild<QWidget *>(QStringLiteral("MatchCaseCheck"))->setProperty("checked", matchCase);
        find->findChild<QWidget *>(QStringLiteral("WholeWordCheck"))->setProperty("checked", wholeWord);
        find->findChild<QWidget *>(down ? QStringLiteral("DownRadio") : QStringLiteral("UpRadio"))
            ->setProperty("checked", true);
        std::vector<double> times;
        for (int r = 0; r < 5; ++r) {
            // Resetting the caret before each search makes every search cover the same span.
            form.model().setSelStart(from);
            times.push_back(timeMs([&] { form.FindDialog1Find(); }));
        }
        return medianMs(times);
    };
    const int32_t end = form.model().length();
    // LastMark sits at the far end, so a downward search from 0 crosses the whole text, and so
    // does FIRSTMARK searched upward from the end.
    std::printf("Find Next over the whole text (found at its far end): exact %.1f ms, without case %.1f ms, "
                "whole word %.1f ms, up %.1f ms\n",
        findNext("LastMark", true, false, true, 0), findNext("lastmark", false, false, true, 0),
        findNext("LastMark", true, true, true, 0), findNext("FIRSTMARK", true, false, false, end));

    ReplaceDialog *replace = form.replaceDialog();
    // Replace All runs on the text reloaded above, with "text" as the word to find and "words" as
    // its replacement.
    replace->findChild<QLineEdit *>(QStringLiteral("FindWhatEdit"))->setText(QStringLiteral("text"));
    replace->findChild<QLineEdit *>(QStringLiteral("ReplaceWithEdit"))->setText(QStringLiteral("words"));
    const double replaceAll = timeMs([&] {
        form.ReplaceDialog1ReplaceAll();
        paint();
    });
    std::printf(
        "Replace All of \"text\" by \"words\" (%zu occurrences, view, paint): %.0f ms (%.2f x load)\n",
        size_t(std::count(doc.begin(), doc.end(), '\n')) - 1, replaceAll, replaceAll / loadMs);
    form.state().clearMark();
    return 0;
}
