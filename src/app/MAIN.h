// The main window: declared layout, menu handlers and the glue between the widgets and the document.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Document.h"
#include "DocumentState.h"
#include "TextCodec.h"
#include "TextModel.h"

namespace Ui {
class TAppForm;
}
class QLabel;

namespace tagsmith {

class CodeEditor;
class Dialogs;
class SettingsFile;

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

    // Runs a handler; an exception it raises ends it and is shown in the standard error box.
    void guarded(const std::function<void()> &handler);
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
};

} // namespace tagsmith
