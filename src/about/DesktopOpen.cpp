// Opens an address (web page, "mailto:") with the user's desktop programs; tests put in their own opener.
#include "DesktopOpen.h"

#include <QDesktopServices>

namespace tagsmith {

namespace {

DesktopOpener &currentOpener()
{
    static DesktopOpener opener;
    return opener;
}

} // namespace

bool openWithDesktop(const QUrl &url)
{
    if (currentOpener())
        return currentOpener()(url);
    return QDesktopServices::openUrl(url);
}

void setDesktopOpener(DesktopOpener opener)
{
    currentOpener() = std::move(opener);
}

} // namespace tagsmith
