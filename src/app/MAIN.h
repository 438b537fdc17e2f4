// The main window: declared layout, menu handlers and the glue between the widgets and the document.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DateStamps.h"
#include "Document.h"
#include "DocumentState.h"
#include "TextCodec.h"
#include "TextModel.h"
#include "Yield.h"

namespace Ui {
class TAppForm;
}
class QLabel;

namespace tagsmith {

class CodeEditor;
class Dialogs;
class DocumentPrinter;
class Preview;
class SettingsFile;
class FindDialog;
class ReplaceDialog;
struct SearchOptions;
enum class CaseDirection;

class TAppForm : public QMainWindow
{
    Q_OBJECT

public:
    // Without dialogs the window uses the real Qt ones; tests pass scripted answers.
    explicit TAppForm(Dialogs *dialogs = nullptr, QWidget *parent = nullptr);
    ~TAppForm() override;

    // Start-up with the program's arguments: the file they name, or the new-document template.
    void FormShow(const std::vector<std::string> &arguments);

    void Noname();
    void SaveAs();

    TextModel &model() { return m_model; }
    DocumentState &state() { return m_state; }
    Document &document() { return *m_document; }
    CodeEditor *code() const;
    QLabel *panel(int index) const;
    Dialogs &dialogs() { return *m_dialogs; }
    Preview &preview() { return *m_preview; }

    // Runs a handler; an exception it raises ends it and is shown in the standard error box.
    void guarded(const std::function<void()> &handler);
    // Runs each action's handler when it is triggered, through guarded.
    void connectHandlers(std::initializer_list<std::pair<QAction *, void (TAppForm::*)()>> handlers);
    // Brings the six Edit commands' enabled states up to date.
    void updateEditActions();

public slots:
    void FileNew1Execute();
    void FileOpen1Execute();
    void FileSave1Execute();
    void FileSaveAsItemClick();
    void FileExit1Execute();
    void FilePrint1Execute();
    void HelpAbout1Execute();
    void PageControlChange(int index);

    // View options
    void Wordwrap1Click();
    void StatusBar1Click();
    void FullScreen1Click();
    void BackgroundColor1Click();
    void FontProperties1Click();
    // Text tools: case conversion, find and replace, tag-word selection ----------------------------
public slots:
    void All1Click();
    void All2Click();
    void Selected1Click();
    void Selected2Click();
    void Find1Click();
    void Replace1Click();
    void FindDialog1Find();
    void ReplaceDialog1Find();
    void ReplaceDialog1Replace();
    void ReplaceDialog1ReplaceAll();
    void CodeClick();
    void CodeDblClick();

public:
    FindDialog *findDialog();
    ReplaceDialog *replaceDialog();
    // How often a long case conversion lets the window repaint.
    void setTextToolYieldInterval(std::chrono::milliseconds interval) { m_textToolYieldInterval = interval; }
    int64_t lastClickPosition() const { return m_lastClickPosition; }

private:
    void wireTextTools();
    void convertCaseOf(CaseDirection direction, bool selectionOnly);
    bool findAndSelect(const QString &text, const SearchOptions &options);
    void focusEditor();
    FindDialog *m_findDialog = nullptr;
    ReplaceDialog *m_replaceDialog = nullptr;
    std::chrono::milliseconds m_textToolYieldInterval = Yield::DefaultInterval;
    int64_t m_lastClickPosition = 0;
    // End of text tools ------------------------------------------------------------------------

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void FormCreate();
    void CodeChange();
    bool FormCloseQuery();
    void showStateInWindow();
    void wireMenus();
    void wireEditActions();
    void scheduleEditActionsUpdate();
    bool editorHasFocus() const;
    void runEditCommand(QAction *action, const std::function<void()> &command);
    // View options
    void wireViewOptions();
    void readViewOptions();
    void resizeToStartupSize();

    std::unique_ptr<Ui::TAppForm> ui;
    std::unique_ptr<Dialogs> m_ownDialogs;
    Dialogs *m_dialogs = nullptr;
    Cp1254Codec m_codec;
    TextModel m_model;
    DocumentState m_state;
    std::unique_ptr<Document> m_document;
    bool m_editUpdatePending = false;
    std::unique_ptr<SettingsFile> m_settingsFile;
    bool m_rowCountPending = false;
    // The widget that had the focus before a menu opened from the keyboard took it.
    QPointer<QWidget> m_focusBeforeMenu;

    // Code insertion: Add, block insertion, the Quick Code menu, date stamps and the tag wizard ----------
public:
    void Add(const std::string &fragment, int32_t caretOffset);
    void insertBlock(std::span<const std::string_view> lines);
    void CreateMETATag1Click();
    // Relabels the six date items from one clock reading; runs each time the submenu is about to show.
    void AddDate1Click();
    // N8Click to N13Click: inserts stamp number index (0 to 5) from a clock reading of its own.
    void dateItemClick(int index);
    DateStamps &dateStamps() { return m_dateStamps; }

private:
    void wireInsertion();
    DateStamps m_dateStamps;

    // Preview and printing
    std::unique_ptr<Preview> m_preview;
    std::unique_ptr<DocumentPrinter> m_printer;
};

} // namespace tagsmith
