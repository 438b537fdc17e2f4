// What the program tells about itself: its version, its usage text, its icon and its desktop entry.
#include "ProgramIdentity.h"

#include <QApplication>
#include <QIcon>

#include "DocumentState.h"

// The icon is compiled into this static library; it must be registered before first use.
static void initIconResources()
{
    Q_INIT_RESOURCE(tagsmith);
}

namespace tagsmith {

StartRequest startRequest(const std::vector<std::string> &arguments)
{
    if (arguments.size() == 1) {
        if (arguments[0] == "--help")
            return StartRequest::ShowHelp;
        if (arguments[0] == "--version")
            return StartRequest::ShowVersion;
    }
    return StartRequest::OpenWindow;
}

std::string versionText()
{
    return std::string(ApplicationTitle) + " " + TAGSMITH_VERSION + "\n";
}

std::string helpText()
{
    return "Usage: tagsmith [FILE]\n"
           "       tagsmith --help | --version\n"
           "\n"
           "Tagsmith edits hand-written web pages (HTML, ASP, PHP) and previews them.\n"
           "\n"
           "  FILE       the page to open; all arguments are joined with single spaces\n"
           "             into one path, so a name with spaces needs no quotes\n"
           "  --help     show this help and exit\n"
           "  --version  show the version and exit\n"
           "\n"
           "See tagsmith(1) for the files the program keeps.\n";
}

void setUpApplicationIdentity()
{
    QApplication::setApplicationVersion(QStringLiteral(TAGSMITH_VERSION));
    // Desktops match the window to tagsmith.desktop by this name, and show the entry's icon for it.
    QGuiApplication::setDesktopFileName(QStringLiteral("tagsmith"));
    initIconResources();
    QIcon icon;
    for (const char *size : {"16", "32", "128", "256"})
        icon.addFile(QStringLiteral(":/icons/tagsmith-%1.png").arg(QLatin1String(size)));
    icon.addFile(QStringLiteral(":/icons/tagsmith.png"));
    QApplication::setWindowIcon(icon);
}

} // namespace tagsmith
