// Times word wrap on the view bench's 50 MB document: each toggle to a painted window, and typing with
// word wrap on and off, against loading the same document in the same run.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchDocument.h"
#include "CodeEditor.h"
#include "MAIN.h"
#include "SettingsLocation.h"

using namespace tagsmith;
using namespace tagsmith::bench;

namespace {

double typeOne(TAppForm &form)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QElapsedTimer t;
    t.start();
    QApplication::sendEvent(form.code(), &press);
    return t.nsecsElapsed() / 1e6;
}

std::vector<double> typeMany(TAppForm &form, int count)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i)
        times.push_back(typeOne(form));
    return times;
}

double toggleWrap(TAppForm &form)
{
    QElapsedTimer t;
    t.start();
    form.findChild<QAction *>(QStringLiteral("Wordwrap1"))->trigger();
    form.code()->repaint();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const size_t size = argc > 1 ? std::stoul(argv[1]) * 1024 * 1024 : 50u * 1024 * 1024;

    QTemporaryDir dir;
    // The toggles write settings.ini; keep it out of the build folder.
    overrideSettingsFolders(SettingsFolders {dir.path().toStdString(), dir.path().toStdString()});
    const std::string path = dir.filePath("big.html").toStdString();
    const std::string doc = makeDocument(size);
    if (!writeFile(path, doc))
        return 1;
    std::printf("document: %.1f MB, %zu lines of %zu bytes\n", doc.size() / 1048576.0,
        size_t(std::count(doc.begin(), doc.end(), '\n')), doc.find('\n') + 1);

    // With the usual font the lines fit in the window; with a large one each line wraps into rows.
    for (int pixels : {12, 40}) {
        TAppForm form;
        form.code()->setPixelFont(form.code()->editorFont(), pixels);
        form.resize(1000, 700);
        form.show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        form.model().load(path);
        form.code()->repaint();
        const double load = t.nsecsElapsed() / 1e6;
        form.code()->setFocus();
        form.model().setSelStart(int32_t(doc.size() / 2));
        typeOne(form); // moves the gaps
        const double typingOff = medianMs(typeMany(form, 500));

        const double on = toggleWrap(form);
        // The first keystroke asks for the row count while most lines are not wrapped yet.
        const double firstOn = typeOne(form);
        const std::vector<double> typedOn = typeMany(form, 500);
        const QString rows = form.panel(2)->text();
        const double off = toggleWrap(form);
        const double firstOff = typeOne(form);
        const double on2 = toggleWrap(form);
        // Scintilla wraps the rest in slices between events; here all of it at once, to see its cost.
        QElapsedTimer background;
        background.start();
        form.code()->finishWrapping();
        const double backgroundMs = background.nsecsElapsed() / 1e6;
        const double settled = typeOne(form);
        const QString settledRows = form.panel(2)->text();
        const std::vector<double> typedSettled = typeMany(form, 500);
        const double off2 = toggleWrap(form);

        std::printf("font %d px, window 1000 x 700: load + paint %.0f ms\n", pixels, load);
        std::printf("  wrap on -> painted %.0f ms, off -> painted %.0f ms (again: on %.0f ms, off %.0f ms)\n",
            on, off, on2, off2);
        std::printf("  first keystroke after wrap on %.0f ms (counter %s), after wrap off %.1f ms\n", firstOn,
            qPrintable(rows), firstOff);
        std::printf("  typing one character: wrap on median %.3f ms, max %.3f ms; wrap off median %.3f ms\n",
            medianMs(typedOn), *std::max_element(typedOn.begin(), typedOn.end()), typingOff);
        std::printf("  wrapping the whole document (Scintilla does it between events) %.0f ms; then a "
                    "keystroke %.2f ms (%s), typing median "
                    "%.3f ms, max %.3f ms\n",
            backgroundMs, settled, qPrintable(settledRows), medianMs(typedSettled),
            *std::max_element(typedSettled.begin(), typedSettled.end()));
        form.state().clearMark();
    }
    return 0;
}
