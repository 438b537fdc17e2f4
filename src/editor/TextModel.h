// The editor's text model: 8-bit text with CR LF line breaks, selection, one-step undo, line list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "EditorError.h"

namespace tagsmith {

class GapBuffer;
class LineIndex;
class TextModel;

// Told about every change of the text or of the selection, synchronously, so that a view can
// mirror the model. Runs before the change notification.
class TextModelObserver
{
public:
    virtual ~TextModelObserver() = default;
    // The bytes [position, position + removedLength) were replaced by insertedLength new bytes.
    virtual void textReplaced(int32_t position, int32_t removedLength, int32_t insertedLength) = 0;
    // The model moved the caret or the selection itself; scrollToCaret asks the view to bring the
    // caret into sight.
    virtual void selectionSet(bool scrollToCaret) = 0;

protected:
    // The user moved the caret or the selection in this view, which already shows it. Only a view
    // attached to the model can say so, so no command can move the selection behind a view's back.
    void selectionMovedInView(TextModel &model, int32_t start, int32_t length);
};

// With word wrap on, the line list is the list of displayed rows, which only the view knows.
class DisplayRows
{
public:
    virtual ~DisplayRows() = default;
    virtual int32_t rowCount() const = 0;
    virtual std::string row(int32_t index) const = 0;
};

class TextModel
{
public:
    static constexpr int32_t MaxLineLength = 4096;

    TextModel();
    ~TextModel();
    TextModel(const TextModel &) = delete;
    TextModel &operator=(const TextModel &) = delete;

    // Queries ---------------------------------------------------------------------------------
    int32_t length() const;
    std::string text() const;
    std::string textRange(int32_t position, int32_t length) const;
    char at(int32_t position) const; // 0 outside the text
    // Copies the bytes [position, position + length) of the text to out, which has room for them.
    void copyRange(int32_t position, int32_t length, char *out) const;
    // The text as two contiguous pieces, one after the other, valid until the next change: searches
    // read them in place instead of copying the whole text.
    std::pair<std::string_view, std::string_view> pieces() const;
    int32_t selStart() const { return m_selStart; }
    int32_t selLength() const { return m_selLength; }
    std::string selectedText() const;
    bool canUndo() const;

    // The line list: display rows while word wrap is on, otherwise the lines separated by CR LF,
    // without the empty line after a final CR LF.
    int32_t lineCount() const;
    std::string line(int32_t index) const; // at most MaxLineLength characters
    std::string fullLine(int32_t index) const; // the same line of the line list, however long

    // Document lines: separated by CR LF only, always at least one (possibly empty) line.
    int32_t documentLineCount() const;
    int32_t lineStart(int32_t line) const;
    int32_t lineEnd(int32_t line) const; // before the line's CR LF
    int32_t lineFromPosition(int32_t position) const;

    // Program operations: these empty the undo record where they change the text ----------------
    void assignText(std::string_view text);
    void writeText(std::string_view text);
    void setSelStart(int32_t position);
    void setSelLength(int32_t length);
    void replaceSelection(std::string_view text);
    void deleteSelection(); // counts as a user change: it fills the undo record
    void selectAll();
    void clear();
    void append(std::string_view text);
    void load(const std::string &path);
    void save(const std::string &path) const;
    // The same bytes without flushing them to the disk: for scratch copies rewritten all the time.
    void saveWithoutSync(const std::string &path) const;

    // User operations: each is one step in the undo record ---------------------------------------
    // Typed text replaces the selection; consecutive typing at the caret extends one step.
    void typeText(std::string_view text);
    void backspace(); // deletes the selection, or the character (or CR LF) before the caret
    void deleteForward(); // deletes the selection, or the character (or CR LF) after the caret
    std::string cut(); // returns the removed text, for the clipboard
    void paste(std::string_view text);
    void undo();

    // Wiring ------------------------------------------------------------------------------------
    void setChangeHandler(std::function<void()> handler) { m_changeHandler = std::move(handler); }
    void addObserver(TextModelObserver *observer);
    void removeObserver(TextModelObserver *observer);
    void setDisplayRows(const DisplayRows *rows) { m_displayRows = rows; }
    // Forgets the undo step without touching the text (the view was rebuilt); no notification.
    void emptyUndo() { setUndo({}); }

private:
    friend class TextModelObserver;
    // The user moved the caret or the selection in the view; no observer call.
    void setSelectionFromView(int32_t start, int32_t length);

    struct UndoStep
    {
        enum class Kind { None, Typing, Backspace, DeleteForward, Other };
        Kind kind = Kind::None;
        int32_t position = 0;
        std::string removed;
        std::string inserted;
    };

    // Replaces the bytes and tells the observers. Either everything is done, or, when the model cannot
    // get the room or an observer fails, the model and the observers are left as they were and the
    // error is passed on. removed, when the caller has them, are the bytes being replaced.
    void replaceRange(int32_t position, int32_t removedLength, std::string_view inserted,
        const std::string *removed = nullptr);
    void replaceWhole(std::string_view text);
    void adoptText(std::unique_ptr<GapBuffer> text);
    // Brings the line index and the observers up to date with a change already in the buffer;
    // should an observer fail, takeBack puts the buffer back and everything follows it.
    void tellReplaced(int32_t position, int32_t removedLength, int32_t insertedLength,
        const std::function<void()> &takeBack);
    void userReplace(int32_t position, int32_t removedLength, std::string_view inserted, UndoStep::Kind kind);
    void notifySelection(bool scroll);
    void notifyChange();
    void finishUserEdit();
    void endTypingRun();
    void setUndo(UndoStep step);

    std::unique_ptr<GapBuffer> m_buffer;
    std::unique_ptr<LineIndex> m_lines;
    int32_t m_selStart = 0;
    int32_t m_selLength = 0;
    UndoStep m_undo;
    // Bytes a run of backspaces took from before the step, last one first; kept apart so a long run
    // appends instead of prepending to m_undo.removed each time.
    std::string m_backspacedReversed;
    std::function<void()> m_changeHandler;
    std::vector<TextModelObserver *> m_observers;
    const DisplayRows *m_displayRows = nullptr;
};

// Every CR not followed by LF and every LF not preceded by CR becomes CR LF.
std::string toCrLf(std::string_view text);

} // namespace tagsmith
