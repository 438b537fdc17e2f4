// The document commands: template, change handling, New/Open/Save/Save As/close with their save prompts,
// the command line and dropped files.
#include "Document.h"

#include <array>
#include <optional>
#include <sys/stat.h>

#include "TextModel.h"

namespace tagsmith {

namespace {

constexpr std::array<const char *, 8> TemplateLines = {
    "<HTML>",
    "<HEAD>",
    "<TITLE>New Page</TITLE>",
    "</HEAD>",
    "<BODY>",
    "Hello World",
    "</BODY>",
    "</HTML>",
};
// The start of the line "Hello World" in the template.
constexpr int32_t TemplateCaret = 58;

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

std::string trimmed(const std::string &text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string savePromptText(const DocumentState &state)
{
    return state.isTitled() ? "Do you want to save " + state.fileName() + "?"
                            : std::string("Do you want to save the current file?");
}

// The name is taken only once the file is written, so that name, title and the next Save agree.
void saveUnderNewName(TextModel &model, DocumentState &state, const std::string &path)
{
    model.save(path);
    state.setFileName(path);
    state.clearMark();
    state.setTitleForFile();
}

// The save prompt of Open and of dropped files; true when the document may be replaced.
bool offerSave(TextModel &model, DocumentState &state, UserPrompts &prompts)
{
    if (!state.isModified())
        return true;
    switch (prompts.askYesNoCancel(savePromptText(state))) {
    case UserPrompts::Answer::Yes:
        if (state.isTitled()) {
            model.save(state.fileName());
            state.clearMark();
            return true;
        }
        if (const auto path = prompts.chooseSaveFile(std::nullopt)) {
            saveUnderNewName(model, state, *path);
            return true;
        }
        return false;
    case UserPrompts::Answer::No:
        return true;
    case UserPrompts::Answer::Cancel:
        break;
    }
    return false;
}

} // namespace

Document::Document(TextModel &model, DocumentState &state, UserPrompts &prompts)
    : m_model(model)
    , m_state(state)
    , m_prompts(prompts)
{ }

void Document::codeChange()
{
    m_state.setMark();
    m_state.setCounters(m_model.lineCount(), m_model.length());
}

void Document::noname()
{
    m_model.clear();
    m_state.setFileName({});
    for (const char *line : TemplateLines)
        m_model.append(line);
    m_state.setTitle(std::string("Noname - ") + ApplicationTitle);
    m_model.setSelStart(TemplateCaret);
    m_state.clearMark();
}

void Document::fileNew()
{
    if (!m_state.isModified()) {
        noname();
        return;
    }
    switch (m_prompts.askYesNoCancel(savePromptText(m_state))) {
    case UserPrompts::Answer::Yes:
        if (m_state.isTitled()) {
            m_model.save(m_state.fileName());
        } else {
            // The chosen path is only written: the template replaces the document right after.
            const auto path = m_prompts.chooseSaveFile(std::nullopt);
            if (!path)
                return;
            m_model.save(*path);
        }
        noname();
        break;
    case UserPrompts::Answer::No:
        noname();
        break;
    case UserPrompts::Answer::Cancel:
        break;
    }
}

void Document::fileOpen()
{
    if (!offerSave(m_model, m_state, m_prompts))
        return;
    if (const auto path = m_prompts.chooseOpenFile())
        openSequence(*path);
}

void Document::fileSave()
{
    if (!m_state.isTitled()) {
        saveAs();
        return;
    }
    m_model.save(m_state.fileName());
    m_state.clearMark();
}

void Document::saveAs()
{
    const auto path
        = m_prompts.chooseSaveFile(m_state.isTitled() ? m_state.fileName() : std::string("Noname"));
    if (!path)
        return;
    saveUnderNewName(m_model, m_state, *path);
}

// A failing save throws out of here. The window runs this through its error guard, which shows the
// error and counts the exception as a refused close, so nothing is lost.
bool Document::closeQuery()
{
    if (!m_state.isModified())
        return true;
    const std::string question = m_state.isTitled()
        ? "Do you want to save " + m_state.fileName() + " before exit?"
        : std::string("Do you want to save the current file before exit?");
    switch (m_prompts.askYesNoCancel(question)) {
    case UserPrompts::Answer::Yes:
        if (m_state.isTitled()) {
            m_model.save(m_state.fileName());
            return true;
        }
        // The program ends right after, so the chosen name is neither adopted nor the mark cleared.
        if (const auto path = m_prompts.chooseSaveFile(std::nullopt)) {
            m_model.save(*path);
            return true;
        }
        return false;
    case UserPrompts::Answer::No:
        return true;
    case UserPrompts::Answer::Cancel:
        break;
    }
    return false;
}

void Document::openSequence(const std::string &path)
{
    // The name is taken only after a successful load: a failed open leaves name, title and the target
    // of the next Save on the old document.
    m_model.load(path);
    m_state.setFileName(path);
    m_state.clearMark();
    m_state.setTitleForFile();
}

void Document::formShow(const std::vector<std::string> &arguments)
{
    if (arguments.empty()) {
        noname();
        return;
    }
    // The case is kept: the file system tells "Index.html" from "index.html". A path that names nothing
    // is opened as given, so that the error names it.
    const std::string given = commandLinePath(arguments);
    const std::string shortPath = trimmed(shortPathOf(given));
    openSequence(shortPath.empty() ? given : shortPath);
}

void Document::dropFiles(const std::vector<std::string> &paths)
{
    for (const std::string &path : paths) {
        if (offerSave(m_model, m_state, m_prompts))
            openSequence(path);
    }
}

std::string shortPathOf(const std::string &path)
{
    // This file system keeps no short names: a path that exists is its own short form.
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? path : std::string();
}

std::string commandLinePath(const std::vector<std::string> &arguments)
{
    std::string path;
    for (const std::string &argument : arguments)
        path += ' ' + argument;
    return trimmed(path);
}

} // namespace tagsmith
