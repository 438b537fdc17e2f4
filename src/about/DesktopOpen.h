// Opens an address (web page, "mailto:") with the user's desktop programs; tests put in their own opener.
#pragma once

#include <QUrl>
#include <functional>

namespace tagsmith {

using DesktopOpener = std::function<bool(const QUrl &)>;

// Hands the address to the desktop's browser or mail program; false when nothing could take it.
bool openWithDesktop(const QUrl &url);
// Replaces how addresses are opened for the rest of the run; an empty opener gives the desktop back.
void setDesktopOpener(DesktopOpener opener);

} // namespace tagsmith
