// Times caret moves and typing at the start, middle and end of a large page in the real window, on
// whatever platform plugin runs it (offscreen, or xcb under Xvfb, where accessibility is wired up).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "BenchDocument.h"
#include "CodeEditor.h"
#include "MAIN.h"

using namespace tagsmith;
using namespace tagsmith::bench;

namespace {

// Returns the CPU time used so far by the whole process, across all its threads, in milliseconds:
// seconds times 1000 plus nanoseconds divided by a million, so 2 s and 500,000 ns give 2000.5.
// Time spent blocked, waiting on the display, does not count.
double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Takes the vector by value, so the caller's order is kept. After sorting, index size/2 is the
// middle for an odd count and the upper of the two middles for an even one; with the default 20
// repeats it is the 11th smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Timing
{
    double cpu;
    double wall;
};

// Sends one key to the editor and lets the window repaint, as a real keystroke would.
Timing press(QWidget *target, Qt::Key key, const QString &text = {})
{
    // Both clocks start before the press, so the repaint that processEvents runs below is charged
    // to this key.
    const double cpu = cpuMs();
    QElapsedTimer wall;
    wall.start();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    // sendEvent delivers the event synchronously, so the editor has handled the key when it
    // returns; queued repaints wait for processEvents.
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
    QApplication::processEvents();
    return {cpuMs() - cpu, wall.nsecsElapsed() / 1e6};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The first argument is a size in MiB (default 100), the second a repeat count (default 20);
    // std::stoul and std::stoi throw on text that is not a number.
    const size_t size = argc > 1 ? std::stoul(argv[1]) * 1024 * 1024 : 100u * 1024 * 1024;
    const int repeats = argc > 2 ? std::stoi(argv[2]) : 20;

    QTemporaryDir dir;
    const std::string path = dir.filePath("big.html").toStdString();
    if (!writeFile(path, makeDocument(size)))
        return 1;

    TAppForm form;
    form.resize(1000, 700);
    form.show();
    form.model().load(path);
    form.state().clearMark();
    form.activateWindow();
    form.code()->setFocus();
    // Twenty rounds of event processing let the window be exposed, laid out, focused and painted
    // first, so the first timed key does not pay for that.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    std::printf("platform %s, document %.1f MB, %d lines; medians of %d, CPU ms (wall ms)\n",
        qPrintable(QGuiApplication::platformName()), form.model().length() / 1048576.0,
        form.model().lineCount(), repeats);
    std::printf("%-8s %18s %18s %18s\n", "where", "Left arrow", "Right arrow", "typed character");

    const std::pair<const char *, double> places[] = {{"start", 0.0}, {"middle", 0.5}, {"end", 1.0}};
    for (const auto &[name, fraction] : places) {
        // With length L the place is L*fraction-1, but never below 1: for L = 1000 that gives 1,
        // 499 and 999, so the first Left and the first Right each have a character to cross.
        const auto at = int32_t(std::max(1.0, form.model().length() * fraction - 1));
        form.model().setSelStart(at);
        // Runs the work caused by the caret move before the first timed key.
        QApplication::processEvents();
        std::vector<Timing> left, right, typed;
        // The three keys are interleaved within each repeat, so each one starts from where the
        // previous key left the caret and the text.
        for (int i = 0; i < repeats; ++i) {
            left.push_back(press(form.code(), Qt::Key_Left));
            right.push_back(press(form.code(), Qt::Key_Right));
            typed.push_back(press(form.code(), Qt::Key_A, QStringLiteral("a")));
        }
        // CPU and wall figures get separate medians, so the two numbers shown can come from
        // different keystrokes.
        const auto show = [](const std::vector<Timing> &t) {
            std::vector<double> cpu, wall;
            for (const Timing &x : t) {
                cpu.push_back(x.cpu);
                wall.push_back(x.wall);
            }
            return QString::asprintf("%7.2f (%7.2f)", median(cpu), median(wall));
        };
        std::printf("%-8s %18s %18s %18s\n", name, qPrintable(show(left)), qPrintable(show(right)),
            qPrintable(show(typed)));
    }
    form.state().clearMark();
    return 0;
}
