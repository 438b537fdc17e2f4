// Program entry: the application object, the main window and the message loop.
#include <QApplication>
#include <QMessageBox>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "DocumentState.h"
#include "MAIN.h"
#include "ProgramIdentity.h"

namespace {

// No exception may leave an event handler: the last line of defence shows it like any other error.
class TagsmithApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            showError(QString::fromUtf8(e.what()));
        } catch (...) {
            showError(QStringLiteral("Unknown error"));
        }
        return false;
    }

private:
    static void showError(const QString &message)
    {
        QMessageBox::critical(
            activeWindow(), QString::fromLatin1(tagsmith::ApplicationTitle), tagsmith::errorBoxText(message));
    }
};

// A failed write (a full disk, say) must not look like success to a script.
int printAndExit(const std::string &text)
{
    const bool written = std::fputs(text.c_str(), stdout) >= 0;
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // A write past the file size limit must fail as a write error, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Answered before the application object exists, so they need no display.
    switch (tagsmith::startRequest(std::vector<std::string>(argv + std::min(argc, 1), argv + argc))) {
    case tagsmith::StartRequest::ShowHelp:
        return printAndExit(tagsmith::helpText());
    case tagsmith::StartRequest::ShowVersion:
        return printAndExit(tagsmith::versionText());
    case tagsmith::StartRequest::OpenWindow:
        break;
    }
    TagsmithApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(tagsmith::ApplicationTitle));
    // No display name: on X11 Qt would append it to every caption ("Confirmation — Tagsmith").
    tagsmith::setUpApplicationIdentity();

    tagsmith::TAppForm form;
    // The arguments' bytes as they are (Qt has taken out its own options): a file name need not be
    // valid UTF-8.
    std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    // Start-up errors are shown before the window comes up; it comes up all the same.
    form.FormShow(arguments);
    form.show();
    return QApplication::exec();
}
