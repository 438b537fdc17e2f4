// Times the window on a 50 MB document: loading and painting against bare QScintilla, typing, whole-text
// writes.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchDocument.h"
#include "CodeEditor.h"
#include "MAIN.h"
#include "TextCodec.h"

using namespace tagsmith;
using namespace tagsmith::bench;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The first argument is a size in MiB, so "8" gives 8 * 1024 * 1024 = 8388608 bytes; without
    // an argument the document is 50 MiB, and std::stoul throws on a non-numeric argument.
    const size_t size = argc > 1 ? std::stoul(argv[1]) * 1024 * 1024 : 50u * 1024 * 1024;
    const int runs = 3;

    QTemporaryDir dir;
    const std::string path = dir.filePath("big.html").toStdString();
    const std::string doc = makeDocument(size);
    // The window under test loads from this file, so the benchmark stops with exit code 1 when it
    // cannot be written.
    if (!writeFile(path, doc))
        return 1;
    Cp1254Codec codec;
    std::string utf8;
    // The UTF-8 text is made once, outside every timing, so the bare QScintilla runs measure only
    // taking in and painting ready-made text.
    codec.appendUtf8(utf8, doc);
    std::printf("document: %.1f MB, %zu lines, %.1f MB as UTF-8\n", doc.size() / 1048576.0,
        size_t(std::count(doc.begin(), doc.end(), '\n')), utf8.size() / 1048576.0);

    std::vector<double> bare, quiet, ours;
    for (int r = 0; r < runs; ++r) {
        // Each run times two bare baselines: QScintilla as it comes, and with its modification
        // events masked and undo collection off.
        for (bool silenced : {false, true}) {
            QsciScintilla sci;
            sci.setUtf8(true);
            if (silenced) {
                sci.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
                sci.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
            }
            sci.resize(1000, 700);
            sci.show();
            // Showing and the first layout happen before the timer starts, so only the text load
            // and the paint are counted.
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            sci.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, utf8.c_str());
            // repaint paints at once instead of queueing, so the time includes drawing the first
            // screen.
            sci.repaint();
            (silenced ? quiet : bare).push_back(t.nsecsElapsed() / 1e6);
        }
        {
            // A new window each run, so no run reuses the model or view of the one before.
            TAppForm form;
            form.resize(1000, 700);
            form.show();
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            form.model().load(path);
            form.code()->repaint();
            ours.push_back(t.nsecsElapsed() / 1e6);
            form.state().clearMark();
        }
    }
    // Each ratio is a median of ours over a median of a baseline: 900 ms against 600 ms prints
    // 1.50.
    std::printf(
        "load + paint: bare QScintilla given the UTF-8 text %.0f ms (%.0f ms with notifications and undo "
        "off), window loading the file %.0f ms; ratio %.2f (%.2f)\n",
        medianMs(bare), medianMs(quiet), medianMs(ours), medianMs(ours) / medianMs(bare),
        medianMs(ours) / medianMs(quiet));

    TAppForm form;
    form.resize(1000, 700);
    form.show();
    form.model().load(path);
    QApplication::processEvents();
    form.code()->setFocus();
    // The caret goes to the middle byte, so every keystroke edits the middle of the large
    // document.
    form.model().setSelStart(int32_t(doc.size() / 2));
    std::vector<double> typing;
    // Each keystroke is sent straight to the editor and timed on its own; the first also pays for
    // moving the gaps, so it is reported apart.
    for (int i = 0; i < 2000; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QElapsedTimer t;
        t.start();
        QApplication::sendEvent(form.code(), &press);
        typing.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf(
        "slowest keystroke: #%d\n", int(std::max_element(typing.begin() + 1, typing.end()) - typing.begin()));
    std::vector<double> backspace;
    // The same number of backspaces as keys typed, each timed on its own, from where typing left
    // the caret.
    for (int i = 0; i < 2000; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QElapsedTimer t;
        t.start();
        QApplication::sendEvent(form.code(), &press);
        backspace.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("typing one character mid-document (model, view, counters): first %.1f ms (moves the gaps), "
                "then median %.3f ms, max %.3f ms; panels %s / %s\n",
        typing.front(), medianMs(typing), *std::max_element(typing.begin() + 1, typing.end()),
        qPrintable(form.panel(2)->text()), qPrintable(form.panel(3)->text()));
    std::printf("backspace mid-document: median %.3f ms, max %.3f ms\n", medianMs(backspace),
        *std::max_element(backspace.begin(), backspace.end()));

    std::vector<double> writes, assigns;
    for (int r = 0; r < runs; ++r) {
        // Each run copies the model's text and changes one byte; char('A' + r) gives 'A', 'B',
        // 'C', so every run's text differs from the model's.
        std::string changed = form.model().text();
        changed[changed.size() / 3] = char('A' + r);
        QElapsedTimer t;
        t.start();
        form.model().writeText(changed);
        writes.push_back(t.nsecsElapsed() / 1e6);
        // A second byte is changed so that the assignment also gets text that differs from what
        // writeText just stored.
        changed[changed.size() / 2] = char('a' + r);
        t.restart();
        form.model().assignText(changed);
        assigns.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("whole-text write, one byte changed: median %.0f ms; text assignment: median %.0f ms\n",
        medianMs(writes), medianMs(assigns));
    form.state().clearMark();
    return 0;
}
