// Times switches to the Preview tab on a 1 MB page, until the browser has loaded it: the first switch
// (which loads the browser module and starts the engine) and later ones. Like the program, the benchmark
// does not link Qt WebEngine: it reaches the view through its meta-object.
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>

#include "MAIN.h"
#include "Preview.h"

using namespace tagsmith;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int later = argc > 1 ? std::atoi(argv[1]) : 5;
    QTemporaryDir dir;
    TAppForm form;
    form.show();
    form.preview().setPreviewFile(PreviewFile(QFile::encodeName(dir.path()).toStdString(), {}));

    std::string page = "<html><body>\r\n";
    for (int i = 0; page.size() < 1024 * 1024; ++i)
        page += "<p>Paragraph " + std::to_string(i)
            + " with <b>some</b> text, \xFE\xF0\xFD and a <a href=\"x.html\">link</a>.</p>\r\n";
    page += "</body></html>\r\n";
    form.model().assignText(page);
    form.state().clearMark();

    auto *tabs = form.findChild<QTabWidget *>(QStringLiteral("PageControl"));
    const auto switchAndWait = [&] {
        QElapsedTimer timer;
        timer.start();
        tabs->setCurrentIndex(1);
        const double toNavigate = timer.nsecsElapsed() / 1e6;
        QSignalSpy loaded(form.preview().browser(), SIGNAL(loadFinished(bool)));
        loaded.wait(60000);
        const double toLoaded = timer.nsecsElapsed() / 1e6;
        tabs->setCurrentIndex(0);
        return std::pair(toNavigate, toLoaded);
    };

    std::printf("page: %zu bytes\n", page.size());
    const auto [firstNavigate, firstLoaded] = switchAndWait();
    std::printf(
        "first switch: %.1f ms until the browser was sent (file written, engine created), %.1f ms until "
        "loaded\n",
        firstNavigate, firstLoaded);
    for (int i = 0; i < later; ++i) {
        const auto [navigate, loaded] = switchAndWait();
        std::printf("later switch %d: %.1f ms until sent, %.1f ms until loaded\n", i + 1, navigate, loaded);
    }

    // The same file loaded straight through the view's url property, without writing it, for comparison
    // with the engine's own loading time.
    QObject *view = form.preview().browser();
    tabs->setCurrentIndex(1);
    QSignalSpy settle(view, SIGNAL(loadFinished(bool)));
    settle.wait(60000);
    for (int i = 0; i < later; ++i) {
        QElapsedTimer timer;
        timer.start();
        QSignalSpy loaded(view, SIGNAL(loadFinished(bool)));
        view->setProperty("url", QUrl::fromLocalFile(QString::fromStdString(form.preview().lastPath())));
        loaded.wait(60000);
        std::printf("the view loading the file itself %d: %.1f ms\n", i + 1, timer.nsecsElapsed() / 1e6);
    }
    return 0;
}
