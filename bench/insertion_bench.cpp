// Times Quick Code and block insertions in the middle of a 50 MB document, model and view together,
// against the time the window takes to load that document in the same run. Each is timed without and
// with the repaint that follows, with typing one character as the yardstick.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchDocument.h"
#include "CodeEditor.h"
#include "MAIN.h"

using namespace tagsmith;
using namespace tagsmith::bench;

namespace {

// The largest number of bytes the view was handed in one change.
class PushSpy : public TextModelObserver
{
public:
    void textReplaced(int32_t, int32_t removed, int32_t inserted) override
    {
        largest = std::max({largest, removed, inserted});
    }
    void selectionSet(bool) override { }
    int32_t largest = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const size_t size = argc > 1 ? std::stoul(argv[1]) * 1024 * 1024 : 50u * 1024 * 1024;
    const int runs = 5;

    QTemporaryDir dir;
    const std::string path = dir.filePath("big.html").toStdString();
    const std::string doc = makeDocument(size);
    if (!writeFile(path, doc))
        return 1;
    std::printf("document: %.1f MB\n", doc.size() / 1048576.0);

    struct Timing
    {
        std::vector<double> command; // the model, the view's update, mark and counters
        std::vector<double> painted; // the same and the repaint that follows
    };
    std::vector<double> loads;
    Timing single, selected, block, blockSelected, typing;
    int32_t largestPush = 0;
    for (int r = 0; r < runs; ++r) {
        TAppForm form;
        form.resize(1000, 700);
        form.show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        form.model().load(path);
        form.code()->repaint();
        loads.push_back(t.nsecsElapsed() / 1e6);
        QApplication::processEvents();

        PushSpy spy;
        form.model().addObserver(&spy);
        const auto middle = int32_t(doc.size() / 2);
        // Each insertion is one menu command: the model, the view's update and the repaint.
        const auto time = [&](const std::function<void()> &command, int32_t selection, Timing &into) {
            form.model().setSelStart(middle);
            form.model().setSelLength(selection);
            form.code()->repaint();
            QElapsedTimer timer;
            timer.start();
            command();
            into.command.push_back(timer.nsecsElapsed() / 1e6);
            form.code()->repaint();
            into.painted.push_back(timer.nsecsElapsed() / 1e6);
        };
        const auto item = [&](const char *name) {
            QAction *action = form.findChild<QAction *>(QLatin1String(name));
            return [action] { action->trigger(); };
        };
        const auto typeA = [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(form.code(), &press);
        };
        form.code()->setFocus();
        time(typeA, 0, typing);
        time(item("BBold1"), 0, single);
        time(item("FontFONT1"), 40, selected);
        time(item("CreateTABLE1"), 0, block);
        time(item("ifelsestatement1"), 40, blockSelected);
        form.model().removeObserver(&spy);
        largestPush = std::max(largestPush, spy.largest);
        form.state().clearMark();
    }
    const double load = medianMs(loads);
    const auto report = [&](const char *what, const Timing &t) {
        std::printf("%-42s %7.2f ms = %5.2f %% of the load; with the repaint %7.1f ms = %5.1f %%\n", what,
            medianMs(t.command), 100.0 * medianMs(t.command) / load, medianMs(t.painted),
            100.0 * medianMs(t.painted) / load);
    };
    std::printf(
        "window loading the file and painting: median %.0f ms (%d runs); medians below\n", load, runs);
    report("typing one character (yardstick):", typing);
    report("\"<B> Bold\", caret only:", single);
    report("\"<FONT>\" wrapping 40 characters:", selected);
    report("\"<TABLE>\" block, caret only:", block);
    report("PHP \"If Else\" block over 40 characters:", blockSelected);
    std::printf("largest change handed to the view: %d bytes\n", largestPush);
    return 0;
}
