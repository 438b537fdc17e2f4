// The document commands: new-document template, change handling, file commands with their save
// prompts, the command line and dropped files.
#pragma once

#include <string>
#include <vector>

#include "DocumentState.h"
#include "UserPrompts.h"

namespace tagsmith {

class TextModel;

class Document
{
public:
    Document(TextModel &model, DocumentState &state, UserPrompts &prompts);

    // Runs for every change notification of the editor: mark and counters.
    void codeChange();
    // Fills the editor with the eight-line template, untitled and clean, caret before "Hello World".
    void noname();

    void fileNew();
    void fileOpen();
    void fileSave();
    void saveAs();
    // Returns whether the program may close.
    bool closeQuery();

    // Name first, then load, clear the mark, title for the file.
    void openSequence(const std::string &path);
    // Start-up: opens the file the arguments name (joined with single spaces), or the template.
    void formShow(const std::vector<std::string> &arguments);
    // Files dropped on the window, handled one after another with the save prompt.
    void dropFiles(const std::vector<std::string> &paths);

private:
    TextModel &m_model;
    DocumentState &m_state;
    UserPrompts &m_prompts;
};

// The path itself when it names an existing file or folder, otherwise the empty text.
std::string shortPathOf(const std::string &path);
// The arguments joined as one path: each preceded by one space, then trimmed of characters <= 32.
std::string commandLinePath(const std::vector<std::string> &arguments);

} // namespace tagsmith
