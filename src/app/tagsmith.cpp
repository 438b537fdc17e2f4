// Program entry: the application object, the main window and the message loop.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <csignal>

#include "Dialogs.h"
#include "DocumentState.h"
#include "MAIN.h"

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

} // namespace

int main(int argc, char *argv[])
{
    // A write past the file size limit must fail as a write error, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    TagsmithApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(tagsmith::ApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(tagsmith::ApplicationTitle));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tagsmith.png")));

    tagsmith::TAppForm form;
    std::vector<std::string> arguments;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        arguments.push_back(QFile::encodeName(args[i]).toStdString());
    // Start-up errors are shown before the window comes up; it comes up all the same.
    form.FormShow(arguments);
    form.show();
    return QApplication::exec();
}
