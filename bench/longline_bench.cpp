// Times a page minified onto one line against the same page with its line breaks: opening to a painted
// window, typing, Ctrl+End and Page Down; and typing in a minified script. Any platform plugin.
#include <QAction>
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

namespace {

// A page of ordinary lines; with oneLine, each CR LF becomes two spaces, so both pages have one size.
std::string makePage(size_t targetBytes, bool oneLine)
{
    // Builds on the shared document. Each CR and LF byte is replaced by a space in place, so both
    // pages have the same byte count and differ only in their line breaks.
    std::string text = bench::makeDocument(targetBytes);
    if (oneLine) {
        for (char &c : text) {
            if (c == '\r' || c == '\n')
                c = ' ';
        }
    }
    return text;
}

// Appends whole copies of one minified statement until the target is reached, so the result can
// pass targetBytes by less than one piece. It has no line break at all.
std::string makeScript(size_t targetBytes)
{
    std::string text;
    const std::string piece = "function f(a,b){var c=a+b;if(c>10){return g(c,\"x\")}return c*2};";
    while (text.size() < targetBytes)
        text += piece;
    return text;
}

double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Holds parallel series of samples. Opening and the word wrap toggle fill only cpu and wall and
// leave handled empty, and show() uses that to pick the shorter format.
struct Timings
{
    std::vector<double> handled, cpu, wall; // the key event alone; with the repaint it brings
    // Adds one sample to each series, so the three stay the same length: one entry per keystroke.
    void add(double h, double c, double w)
    {
        handled.push_back(h);
        cpu.push_back(c);
        wall.push_back(w);
    }
    static double median(const std::vector<double> &v) { return bench::medianMs(v); }
    // Reports the worst single sample, so a rare slow keystroke shows even when the median is low.
    static double max(const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); }
    QString show() const
    {
        // An empty handled series marks timings that have no separate key-only figure.
        if (handled.empty())
            return QString::asprintf("median %7.2f ms CPU (%7.2f wall), max %7.2f ms CPU (%7.2f wall)",
                median(cpu), median(wall), max(cpu), max(wall));
        return QString::asprintf(
            "key alone median %6.2f max %6.2f; with repaint median %6.2f max %6.2f ms CPU "
            "(wall median %6.2f max %6.2f)",
            median(handled), max(handled), median(cpu), max(cpu), median(wall), max(wall));
    }
};

// One key to the editor, then the repaint a real keystroke brings.
void press(
    Timings &t, QWidget *target, Qt::Key key, Qt::KeyboardModifiers mods = {}, const QString &text = {})
{
    const double cpu = cpuMs();
    QElapsedTimer wall;
    wall.start();
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &up);
    // Read after both events are dispatched but before processEvents, so this is the editor's own
    // key handling; the later CPU figure adds the repaint and other queued work.
    const double handled = cpuMs() - cpu;
    QApplication::processEvents();
    t.add(handled, cpuMs() - cpu, wall.nsecsElapsed() / 1e6);
}

// Five rounds of event processing finish pending layout and paint work before a measurement
// starts, so that work is not charged to the next key.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Arguments: page size in MiB (default 20), repeats per key (default 50), and a row limit; 0
    // or no third argument keeps the editor's default, which is only printed.
    const size_t size = argc > 1 ? std::stoul(argv[1]) * 1024 * 1024 : 20u * 1024 * 1024;
    const int repeats = argc > 2 ? std::stoi(argv[2]) : 50;
    const int runs = 3;
    const int rowLimit = argc > 3 ? std::stoi(argv[3]) : 0;

    QTemporaryDir dir;
    const std::string linesPath = dir.filePath("lines.html").toStdString();
    const std::string onePath = dir.filePath("one.html").toStdString();
    const std::string scriptPath = dir.filePath("min.js").toStdString();
    // All three files are written before any window exists; if any write fails the program exits
    // with 1.
    if (!bench::writeFile(linesPath, makePage(size, false))
        || !bench::writeFile(onePath, makePage(size, true))
        || !bench::writeFile(scriptPath, makeScript(300 * 1024)))
        return 1;
    std::printf(
        "platform %s, page %.1f MB, rows of at most %d characters; CPU ms of this process (wall ms)\n",
        qPrintable(QGuiApplication::platformName()), size / 1048576.0,
        rowLimit > 0 ? rowLimit : int(LineSegments::DefaultMaxLength));

    // Open to a painted window, the two pages taking turns in the same run.
    Timings openLines, openOne;
    // Each run makes a fresh window for each page, and it is destroyed at the end of the inner
    // loop, so every load starts from a new window. Alternating the pages spreads any drift of the
    // machine over both.
    for (int r = 0; r < runs; ++r) {
        for (bool oneLine : {false, true}) {
            TAppForm form;
            form.resize(1000, 700);
            form.show();
            // The row limit is set before loading, so the page is cut at the chosen length from
            // the start.
            if (rowLimit > 0)
                form.code()->setRowLimit(rowLimit);
            settle();
            // Timing starts after settle(), so showing the window is not counted. repaint() paints
            // at once, so the figure covers loading and the first paint.
            const double cpu = cpuMs();
            QElapsedTimer wall;
            wall.start();
            form.model().load(oneLine ? onePath : linesPath);
            form.code()->repaint();
            Timings &open = oneLine ? openOne : openLines;
            open.cpu.push_back(cpuMs() - cpu);
            open.wall.push_back(wall.nsecsElapsed() / 1e6);
            form.state().clearMark();
        }
    }
    std::printf("open + paint, page with line breaks: %s\n", qPrintable(openLines.show()));
    std::printf("open + paint, page on one line:      %s\n", qPrintable(openOne.show()));
    // A ratio above 1 means the one-line page costs more than the page with line breaks.
    std::printf("ratio one line / line breaks (medians): CPU %.2f, wall %.2f\n",
        Timings::median(openOne.cpu) / Timings::median(openLines.cpu),
        Timings::median(openOne.wall) / Timings::median(openLines.wall));

    {
        // This window lives in its own block, so it is destroyed before the one-line windows below
        // are made.
        TAppForm lines;
        lines.resize(1000, 700);
        lines.show();
        lines.model().load(linesPath);
        lines.activateWindow();
        lines.code()->setFocus();
        lines.model().setSelStart(lines.model().length() / 2);
        settle();
        Timings typed, down;
        for (int i = 0; i < repeats; ++i)
            press(typed, lines.code(), Qt::Key_A, {}, QStringLiteral("a"));
        // Page Down starts from the caret the typing left near the middle and is never reset, so
        // each press moves further down the page.
        for (int i = 0; i < repeats; ++i)
            press(down, lines.code(), Qt::Key_PageDown);
        std::printf("line breaks: typed character: %s\n", qPrintable(typed.show()));
        std::printf("line breaks: Page Down: %s\n", qPrintable(down.show()));
        // A selection of nearly the whole page shrunk a character at a time: X11 is offered the new
        // selection at every key.
        Timings shrink;
        lines.model().setSelStart(0);
        // Selects the whole text from 0; each Shift+Left below shrinks the selection by one
        // character, so with 50 repeats it ends 50 characters short.
        lines.model().setSelLength(lines.model().length());
        settle();
        for (int i = 0; i < repeats; ++i)
            press(shrink, lines.code(), Qt::Key_Left, Qt::ShiftModifier);
        std::printf("line breaks: Shift+Left, all selected: %s\n", qPrintable(shrink.show()));
        lines.state().clearMark();
    }

    TAppForm form;
    form.resize(1000, 700);
    form.show();
    if (rowLimit > 0)
        form.code()->setRowLimit(rowLimit);
    form.model().load(onePath);
    form.activateWindow();
    form.code()->setFocus();
    settle();
    CodeEditor *code = form.code();

    Timings typing;
    // Five places with repeats keys each, all in one Timings, so the median and the maximum cover
    // 250 keystrokes by default.
    for (double fraction : {0.0, 0.5, 1.0, 0.25, 0.75}) {
        // Each place is taken from the current length, which has already grown by the characters
        // typed at the earlier places.
        form.model().setSelStart(int32_t(form.model().length() * fraction));
        settle();
        for (int i = 0; i < repeats; ++i)
            press(typing, code, Qt::Key_A, {}, QStringLiteral("a"));
    }
    std::printf("one line: typed character at 5 places: %s\n", qPrintable(typing.show()));

    Timings ctrlEnd, pageDown;
    // With the default 50 repeats this makes 11 presses. The caret goes back to 0 and events
    // settle before each one, so every press crosses the whole line.
    for (int i = 0; i < repeats / 5 + 1; ++i) {
        form.model().setSelStart(0);
        settle();
        press(ctrlEnd, code, Qt::Key_End, Qt::ControlModifier);
    }
    // Page Down starts once from 0 and is not reset, so successive presses walk forward along the
    // single line.
    form.model().setSelStart(0);
    settle();
    for (int i = 0; i < repeats; ++i)
        press(pageDown, code, Qt::Key_PageDown);
    std::printf("one line: Ctrl+End from the start: %s\n", qPrintable(ctrlEnd.show()));
    std::printf("one line: Page Down: %s\n", qPrintable(pageDown.show()));
    // Word wrap on and off from the menu: the line is cut again for the other row length.
    Timings wrapToggle;
    // The menu action is looked up by its object name and triggered just as the menu would trigger
    // it.
    QAction *wordWrap = form.findChild<QAction *>(QStringLiteral("Wordwrap1"));
    // Four triggers, an even number, so the word wrap setting ends where it began; each one is
    // timed to a painted window.
    for (int i = 0; i < 4; ++i) {
        const double cpu = cpuMs();
        QElapsedTimer wall;
        wall.start();
        wordWrap->trigger();
        code->repaint();
        wrapToggle.cpu.push_back(cpuMs() - cpu);
        wrapToggle.wall.push_back(wall.nsecsElapsed() / 1e6);
    }
    std::printf("one line: word wrap on or off, to a painted window: %s\n", qPrintable(wrapToggle.show()));
    form.state().clearMark();

    TAppForm scriptForm;
    scriptForm.resize(1000, 700);
    scriptForm.show();
    if (rowLimit > 0)
        scriptForm.code()->setRowLimit(rowLimit);
    scriptForm.model().load(scriptPath);
    scriptForm.activateWindow();
    scriptForm.code()->setFocus();
    scriptForm.model().setSelStart(scriptForm.model().length() / 2);
    settle();
    Timings scriptTyping;
    // Four times the usual repeats, 200 keys by default, all at the caret placed in the middle of
    // the script.
    for (int i = 0; i < repeats * 4; ++i)
        press(scriptTyping, scriptForm.code(), Qt::Key_A, {}, QStringLiteral("a"));
    std::printf("300 KB script on one line: typed character: %s\n", qPrintable(scriptTyping.show()));
    scriptForm.state().clearMark();
    return 0;
}
