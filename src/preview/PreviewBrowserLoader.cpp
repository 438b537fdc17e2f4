// Loads the browser pane's module on first use, so that Qt WebEngine stays out of the program's start.
#include <QCoreApplication>
#include <QLibrary>

#include "EditorError.h"
#include "PreviewBrowser.h"

namespace tagsmith {

namespace {

// Qt WebEngine draws with OpenGL contexts shared with the window's, which Qt sets up only when asked
// before the application object exists; loading the engine later must find them so.
void shareOpenGLContexts()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
Q_CONSTRUCTOR_FUNCTION(shareOpenGLContexts)

} // namespace

std::unique_ptr<PreviewBrowser> createPreviewBrowser(QWidget *parent)
{
    using Create = PreviewBrowser *(*)(QWidget *);
    static Create create = nullptr;
    if (!create) {
        // Beside the program in the build, in ../lib/tagsmith when installed; the build's own copy for
        // tests and benchmarks.
        const QString candidates[] = {
            QCoreApplication::applicationDirPath() + QStringLiteral("/tagsmith_webbrowser.so"),
            QCoreApplication::applicationDirPath()
                + QStringLiteral("/../lib/tagsmith/tagsmith_webbrowser.so"),
            QStringLiteral(TAGSMITH_WEBBROWSER_MODULE),
        };
        QString error;
        for (const QString &path : candidates) {
            QLibrary module(path);
            create = reinterpret_cast<Create>(module.resolve("tagsmithCreatePreviewBrowser"));
            if (create)
                break;
            if (error.isEmpty())
                error = module.errorString();
        }
        if (!create)
            throw EditorError("Cannot load the browser: " + error.toStdString());
    }
    return std::unique_ptr<PreviewBrowser>(create(parent));
}

} // namespace tagsmith
