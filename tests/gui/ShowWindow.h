// For window tests: the main window as the user finds it after start-up.
#pragma once

#include <QTest>

#include "CodeEditor.h"
#include "MAIN.h"

namespace tagsmith {

// Shows the window, waits until it is on screen and puts the focus in the editor; false if either
// does not happen.
inline bool showWithEditorFocused(TAppForm &form)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    form.activateWindow();
    form.code()->setFocus();
    return QTest::qWaitFor([&] { return form.code()->hasFocus(); });
}

} // namespace tagsmith
