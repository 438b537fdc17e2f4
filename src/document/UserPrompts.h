// The questions and file choices the document commands put to the user; the window answers them with
// real dialogs, tests with scripted answers.
#pragma once

#include <optional>
#include <string>

namespace tagsmith {

class UserPrompts
{
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~UserPrompts() = default;
    // A "Confirmation" box with Yes, No and Cancel; Yes is the default, closing the box is Cancel.
    virtual Answer askYesNoCancel(const std::string &text) = 0;
    // The save dialog. With an initial name, the dialog proposes it; without one, it proposes the name it
    // returned last time (or none). Returns the chosen path, or nothing when cancelled.
    virtual std::optional<std::string> chooseSaveFile(const std::optional<std::string> &initialName) = 0;
    // The open dialog, proposing the name it returned last time.
    virtual std::optional<std::string> chooseOpenFile() = 0;
};

} // namespace tagsmith
