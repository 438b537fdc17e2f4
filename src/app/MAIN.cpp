// The main window: declared layout, menu handlers and the glue between the widgets and the document.
#include "MAIN.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSessionManager>
#include <QStatusTipEvent>
#include <QTimer>
#include <algorithm>

#include "CaseConversion.h"
#include "CodeEditor.h"
#include "DocumentPrinter.h"
#include "FindDialog.h"
#include "InputHold.h"
#include "Insertion.h"
#include "Preview.h"
#include "QtDialogs.h"
#include "QuickCode.h"
#include "ReplaceDialog.h"
#include "SettingsFile.h"
#include "SettingsLocation.h"
#include "TagWord.h"
#include "TextSearch.h"
#include "ViewOptions.h"
#include "Yield.h"
#include "about.h"
#include "tagwizard.h"
#include "ui_MAIN.h"

// The pictures are compiled into this static library; they must be registered before first use.
static void initResources()
{
    Q_INIT_RESOURCE(tagsmith);
}

namespace tagsmith {

namespace {

QString fromBytes(const std::string &bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::vector<std::string> localFilesOf(const QMimeData *data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        // The path's bytes as they are: a name that is not valid UTF-8 must still name its file.
        if (url.isLocalFile())
            paths.push_back(
                QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
    }
    return paths;
}

// The font and colour the editor draws its text in, for printing.
QFont editorTextFont(const CodeEditor *code)
{
    std::string face(static_cast<size_t>(code->SendScintilla(
                         QsciScintillaBase::SCI_STYLEGETFONT, 0UL, static_cast<void *>(nullptr))),
        '\0');
    code->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, 0UL, static_cast<void *>(face.data()));
    QFont font(QString::fromUtf8(face.c_str()));
    font.setPointSizeF(code->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, 0UL)
        / double(QsciScintillaBase::SC_FONT_SIZE_MULTIPLIER));
    font.setWeight(QFont::Weight(code->SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, 0UL)));
    font.setItalic(code->SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, 0UL) != 0);
    font.setUnderline(code->SendScintilla(QsciScintillaBase::SCI_STYLEGETUNDERLINE, 0UL) != 0);
    return font;
}

QColor editorTextColor(const CodeEditor *code)
{
    const long bgr = code->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 0UL);
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

// The document's bytes for a search text; nothing when the code page cannot hold one of its characters,
// which then cannot be in the document either. The codec turns such characters into "?".
std::optional<std::string> searchBytes(const TextCodec &codec, const QString &text)
{
    std::string bytes = codec.fromUtf8(text.toStdString());
    if (std::count(bytes.begin(), bytes.end(), '?') != text.count(QLatin1Char('?')))
        return std::nullopt;
    return bytes;
}

} // namespace

TAppForm::TAppForm(Dialogs *dialogs, QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TAppForm>())
{
    initResources();
    ui->setupUi(this);
    if (dialogs) {
        m_dialogs = dialogs;
    } else {
        m_ownDialogs = std::make_unique<QtDialogs>(this);
        m_dialogs = m_ownDialogs.get();
    }
    m_document = std::make_unique<Document>(m_model, m_state, *m_dialogs);

    QFont codeFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    code()->setPixelFont(codeFont, 12);
    code()->attach(&m_model, &m_codec);
    m_model.setChangeHandler([this] { CodeChange(); });
    m_state.setChangedHandler([this] { showStateInWindow(); });

    setAcceptDrops(true);
    wireMenus();
    wireEditActions();
    wireViewOptions();
    wireInsertion();
    wireTextTools();
    connect(ui->PageControl, &QTabWidget::currentChanged, this, &TAppForm::PageControlChange);
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        // The desktop session is ending: the same question as a close, and the answer may keep us running.
        if (!manager.allowsInteraction())
            return;
        bool allowed = false;
        guarded([&] { allowed = FormCloseQuery(); });
        manager.release();
        if (!allowed)
            manager.cancel();
    });

    // Preview and printing: the browser and the printer are created when first used.
    m_preview = std::make_unique<Preview>(ui->TabSheet2);
    m_printer = std::make_unique<DocumentPrinter>();
    connect(ui->FilePrintSetup1, &QAction::triggered, this, [this] {
        guarded(
            [this] { m_printer->setUp([this](QPrinter &p) { return m_dialogs->showPageSetupDialog(p); }); });
    });

    FormCreate();
    code()->setFocus();
}

TAppForm::~TAppForm()
{
    // The widgets outlive this class's part of the window and still signal while they go (focus
    // moves, menus hide): nothing may reach the half-destroyed window any more.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    code()->detach();
    m_model.setChangeHandler({});
    m_state.setChangedHandler({});
}

CodeEditor *TAppForm::code() const
{
    return ui->Code;
}

QLabel *TAppForm::panel(int index) const
{
    switch (index) {
    case 0:
        return ui->StatusPanel0;
    case 1:
        return ui->StatusPanel1;
    case 2:
        return ui->StatusPanel2;
    default:
        return ui->StatusPanel3;
    }
}

void TAppForm::FormCreate()
{
    setWindowTitle(fromBytes(m_state.title()));
    resizeToStartupSize();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
    m_state.setFileName({});
    readViewOptions();
}

void TAppForm::resizeToStartupSize()
{
    // The client width comes from the screen's height and the height from half its width.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize screenSize = screen->geometry().size();
        const QSize client(screenSize.height(), screenSize.width() / 2);
        resize(client.width(), client.height() + menuBar()->sizeHint().height());
    }
}

void TAppForm::FormShow(const std::vector<std::string> &arguments)
{
    guarded([&] { m_document->formShow(arguments); });
}

void TAppForm::Noname()
{
    m_document->noname();
}

void TAppForm::SaveAs()
{
    m_document->saveAs();
}

void TAppForm::CodeChange()
{
    m_document->codeChange();
    scheduleEditActionsUpdate();
}

bool TAppForm::FormCloseQuery()
{
    return m_document->closeQuery();
}

void TAppForm::showStateInWindow()
{
    setWindowTitle(fromBytes(m_state.title()));
    ui->StatusPanel1->setText(QString::fromStdString(m_state.mark()));
    ui->StatusPanel2->setText(QString::fromStdString(m_state.linesText()));
    ui->StatusPanel3->setText(QString::fromStdString(m_state.bytesText()));
}

void TAppForm::guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        m_dialogs->showError(QString::fromUtf8(e.what()));
    } catch (...) {
        m_dialogs->showError(QStringLiteral("Unknown error"));
    }
}

void TAppForm::connectHandlers(std::initializer_list<std::pair<QAction *, void (TAppForm::*)()>> handlers)
{
    for (const auto &[action, handler] : handlers)
        connect(action, &QAction::triggered, this,
            [this, handler = handler] { guarded([&] { (this->*handler)(); }); });
}

void TAppForm::wireMenus()
{
    connectHandlers({
        {ui->FileNew1, &TAppForm::FileNew1Execute},
        {ui->FileOpen1, &TAppForm::FileOpen1Execute},
        {ui->FileSave1, &TAppForm::FileSave1Execute},
        {ui->FileSaveAsItem, &TAppForm::FileSaveAsItemClick},
        {ui->FileExitItem, &TAppForm::FileExit1Execute},
        {ui->FilePrint1, &TAppForm::FilePrint1Execute},
        {ui->HelpAboutItem, &TAppForm::HelpAbout1Execute},
    });

    // A menu title's hint stands in the hint panel while the title or its submenu item is highlighted.
    for (QMenu *menu : findChildren<QMenu *>()) {
        menu->menuAction()->setStatusTip(menu->statusTip());
        if (menu->parent() == ui->MainMenu1)
            connect(menu, &QMenu::aboutToHide, this, [this] { ui->StatusPanel0->clear(); });
        connect(menu, &QMenu::aboutToShow, this, &TAppForm::updateEditActions);
    }
    connect(ui->MainMenu1, &QMenuBar::hovered, this,
        [this](QAction *action) { ui->StatusPanel0->setText(action->statusTip()); });
}

void TAppForm::wireEditActions()
{
    runEditCommand(ui->EditUndo1, [this] { m_model.undo(); });
    runEditCommand(ui->EditCut1, [this] { code()->cutToClipboard(); });
    runEditCommand(ui->EditCopy1, [this] { code()->copyToClipboard(); });
    runEditCommand(ui->EditPaste1, [this] { code()->pasteFromClipboard(); });
    runEditCommand(ui->EditDelete1, [this] { m_model.deleteSelection(); });
    runEditCommand(ui->EditSelectAll1, [this] { m_model.selectAll(); });
    code()->setContextActions({ui->EditUndo1, nullptr, ui->EditCut1, ui->EditCopy1, ui->EditPaste1,
        ui->EditDelete1, nullptr, ui->EditSelectAll1});

    connect(qApp, &QApplication::focusChanged, this, &TAppForm::scheduleEditActionsUpdate);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const auto isMenu = [this](QWidget *w) { return w && (w == menuBar() || qobject_cast<QMenu *>(w)); };
        if (isMenu(now) && !isMenu(old))
            m_focusBeforeMenu = old;
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TAppForm::scheduleEditActionsUpdate);
    connect(code(), &QsciScintilla::selectionChanged, this, &TAppForm::scheduleEditActionsUpdate);
    updateEditActions();
}

void TAppForm::runEditCommand(QAction *action, const std::function<void()> &command)
{
    connect(action, &QAction::triggered, this, [this, action, command] {
        // The state may have changed since the last idle moment: look again before running.
        updateEditActions();
        if (action->isEnabled())
            guarded(command);
        updateEditActions();
    });
}

bool TAppForm::editorHasFocus() const
{
    QWidget *focus = QApplication::focusWidget();
    // Alt and a menu's letter take the focus to the menu bar while the menu is open; its commands
    // still act on the widget that had the focus before, as they do when the mouse opens the menu.
    if (focus && (focus == menuBar() || qobject_cast<QMenu *>(focus)))
        focus = m_focusBeforeMenu;
    return ui->PageControl->currentIndex() == 0 && focus == code();
}

void TAppForm::scheduleEditActionsUpdate()
{
    if (m_editUpdatePending)
        return;
    m_editUpdatePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_editUpdatePending = false;
            updateEditActions();
        },
        Qt::QueuedConnection);
}

void TAppForm::updateEditActions()
{
    const bool focused = editorHasFocus();
    const bool selected = m_model.selLength() > 0;
    ui->EditUndo1->setEnabled(focused && m_model.canUndo());
    ui->EditCut1->setEnabled(focused && selected);
    ui->EditCopy1->setEnabled(focused && selected);
    ui->EditDelete1->setEnabled(focused && selected);
    ui->EditPaste1->setEnabled(focused && CodeEditor::clipboardHasText());
    ui->EditSelectAll1->setEnabled(focused && m_model.length() > 0);
}

bool TAppForm::event(QEvent *e)
{
    if (e->type() == QEvent::StatusTip) {
        ui->StatusPanel0->setText(static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void TAppForm::closeEvent(QCloseEvent *e)
{
    bool allowed = false;
    guarded([&] { allowed = FormCloseQuery(); });
    if (allowed)
        e->accept();
    else
        e->ignore();
}

void TAppForm::dragEnterEvent(QDragEnterEvent *e)
{
    if (!localFilesOf(e->mimeData()).empty())
        e->acceptProposedAction();
}

void TAppForm::dropEvent(QDropEvent *e)
{
    const std::vector<std::string> paths = localFilesOf(e->mimeData());
    if (paths.empty())
        return;
    e->acceptProposedAction();
    // Let the drag finish before prompts and dialogs open.
    QTimer::singleShot(0, this, [this, paths] { guarded([&] { m_document->dropFiles(paths); }); });
}

void TAppForm::FileNew1Execute()
{
    m_document->fileNew();
}

void TAppForm::FileOpen1Execute()
{
    m_document->fileOpen();
}

void TAppForm::FileSave1Execute()
{
    m_document->fileSave();
}

void TAppForm::FileSaveAsItemClick()
{
    SaveAs();
}

void TAppForm::FileExit1Execute()
{
    close();
}

void TAppForm::FilePrint1Execute()
{
    m_printer->print([this](QPrinter &p) { return m_dialogs->showPrintDialog(p); }, m_model, m_codec,
        editorTextFont(code()), editorTextColor(code()));
}

void TAppForm::HelpAbout1Execute()
{
    // A fresh box every time; it frees itself when it closes.
    auto *box = new TAboutBox(this);
    box->exec();
}

void TAppForm::PageControlChange(int index)
{
    Q_UNUSED(index);
    scheduleEditActionsUpdate();
    // Every switch to Preview shows the text as it is now.
    if (ui->PageControl->currentWidget() == ui->TabSheet2)
        guarded([this] { m_preview->show(m_model, m_state.fileName()); });
}

// View options ----------------------------------------------------------------------------------

void TAppForm::wireViewOptions()
{
    // A checkable action flips its mark before it signals; each toggle handler decides from the mark as
    // it was, so the flip is taken back first.
    const std::pair<QAction *, void (TAppForm::*)()> toggles[] = {
        {ui->Wordwrap1, &TAppForm::Wordwrap1Click},
        {ui->StatusBar1, &TAppForm::StatusBar1Click},
        {ui->FullScreen1, &TAppForm::FullScreen1Click},
    };
    for (const auto &[action, handler] : toggles) {
        connect(action, &QAction::triggered, this, [this, action = action, handler = handler] {
            action->setChecked(!action->isChecked());
            guarded([&] { (this->*handler)(); });
        });
    }
    connectHandlers({
        {ui->BackgroundColor1, &TAppForm::BackgroundColor1Click},
        {ui->FontProperties1, &TAppForm::FontProperties1Click},
    });
    // With word wrap on, a new width (the window laid out at start, resized, full screen) gives the text
    // other rows: the "Lines" counter follows, once the resizing has settled.
    connect(code(), &CodeEditor::wrapWidthChanged, this, [this] {
        if (m_rowCountPending)
            return;
        m_rowCountPending = true;
        QTimer::singleShot(0, this, [this] {
            m_rowCountPending = false;
            m_state.setCounters(m_model.lineCount(), m_model.length());
        });
    });
}

void TAppForm::readViewOptions()
{
    m_settingsFile = std::make_unique<SettingsFile>(settingsFilePath(settingsFolders()));
    // Word wrap from the file keeps the declared scroll bars (both) until the first toggle.
    const bool wrap = readWordWrap(*m_settingsFile);
    ui->Wordwrap1->setChecked(wrap);
    code()->setWordWrap(wrap, CodeEditor::ScrollBars::Both);
    const bool statusBar = readStatusBar(*m_settingsFile);
    ui->StatusBar1->setChecked(statusBar);
    ui->StatusBar->setVisible(statusBar);
}

void TAppForm::Wordwrap1Click()
{
    const bool on = !ui->Wordwrap1->isChecked();
    ui->Wordwrap1->setChecked(on);
    try {
        writeWordWrap(*m_settingsFile, on);
    } catch (...) {
        // The mark must keep telling what the editor shows.
        ui->Wordwrap1->setChecked(!on);
        throw;
    }
    code()->setWordWrap(on, on ? CodeEditor::ScrollBars::Vertical : CodeEditor::ScrollBars::Both);
}

void TAppForm::StatusBar1Click()
{
    const bool shown = !ui->StatusBar1->isChecked();
    ui->StatusBar1->setChecked(shown);
    ui->StatusBar->setVisible(shown);
    try {
        writeStatusBar(*m_settingsFile, shown);
    } catch (...) {
        // A value that could not be stored is not shown either.
        ui->StatusBar1->setChecked(!shown);
        ui->StatusBar->setVisible(!shown);
        throw;
    }
}

void TAppForm::FullScreen1Click()
{
    // The menu bar stays in both states, so this same item leads back. There is no taskbar button to
    // hide or give back on this desktop.
    if (!ui->FullScreen1->isChecked()) {
        showFullScreen();
        ui->FullScreen1->setChecked(true);
    } else {
        showNormal();
        resizeToStartupSize();
        ui->FullScreen1->setChecked(false);
    }
}

void TAppForm::BackgroundColor1Click()
{
    if (const auto color = m_dialogs->chooseColor(code()->backgroundColor()))
        code()->setBackgroundColor(*color);
}

void TAppForm::FontProperties1Click()
{
    if (const auto chosen = m_dialogs->chooseFont({code()->editorFont(), code()->textColor()}))
        code()->setEditorFont(chosen->font, chosen->color);
}

// Code insertion ---------------------------------------------------------------------------------------

void TAppForm::Add(const std::string &fragment, int32_t caretOffset)
{
    addFragment(m_model, fragment, caretOffset);
}

void TAppForm::insertBlock(std::span<const std::string_view> lines)
{
    tagsmith::insertBlock(m_model, lines);
}

void TAppForm::wireInsertion()
{
    // Each Quick Code item does what its row of the catalogue says.
    for (const QuickCodeItem &item : quickCodeCatalogue()) {
        if (item.kind == QuickCodeKind::Submenu || item.kind == QuickCodeKind::Separator)
            continue;
        auto *action = findChild<QAction *>(QLatin1String(item.name));
        if (!action)
            continue;
        connect(action, &QAction::triggered, this, [this, &item] {
            guarded([&] {
                if (item.kind == QuickCodeKind::Single)
                    Add(std::string(item.fragment), item.caretOffset());
                else if (item.kind == QuickCodeKind::Block)
                    insertBlock(item.lines);
                else
                    CreateMETATag1Click();
            });
        });
    }

    connect(ui->AddDate1, &QMenu::aboutToShow, this, [this] { guarded([&] { AddDate1Click(); }); });
    const QAction *const dateItems[] = {ui->N8, ui->N9, ui->N10, ui->N11, ui->N12, ui->N13};
    for (int i = 0; i < DateStamps::Count; ++i)
        connect(dateItems[i], &QAction::triggered, this, [this, i] { guarded([&] { dateItemClick(i); }); });
}

void TAppForm::CreateMETATag1Click()
{
    // A new wizard every time; it stays above this window and frees itself when closed.
    auto *wizard = new TTagForm(
        m_codec, [this](const std::string &tag, int32_t offset) { guarded([&] { Add(tag, offset); }); },
        this);
    wizard->show();
    wizard->raise();
    wizard->activateWindow();
}

void TAppForm::AddDate1Click()
{
    const auto stamps = m_dateStamps.stamps(m_dateStamps.now());
    QAction *const dateItems[] = {ui->N8, ui->N9, ui->N10, ui->N11, ui->N12, ui->N13};
    for (int i = 0; i < DateStamps::Count; ++i) {
        // The caption shows exactly what the item inserts, ampersands included.
        std::string shown;
        m_codec.appendUtf8(shown, m_codec.fromUtf8(stamps[i].toStdString()));
        dateItems[i]->setText(QString::fromStdString(shown).replace(QLatin1Char('&'), QLatin1String("&&")));
    }
}

void TAppForm::dateItemClick(int index)
{
    const std::string stamp = m_codec.fromUtf8(m_dateStamps.stamp(index, m_dateStamps.now()).toStdString());
    Add(stamp, static_cast<int32_t>(stamp.size()));
}

// Text tools: case conversion, find and replace, tag-word selection ---------------------------------

void TAppForm::wireTextTools()
{
    connectHandlers({
        {ui->All1, &TAppForm::All1Click},
        {ui->All2, &TAppForm::All2Click},
        {ui->Selected1, &TAppForm::Selected1Click},
        {ui->Selected2, &TAppForm::Selected2Click},
        {ui->Find1, &TAppForm::Find1Click},
        {ui->Replace1, &TAppForm::Replace1Click},
    });
    connect(code(), &CodeEditor::clicked, this, [this] { guarded([this] { CodeClick(); }); });
    connect(code(), &CodeEditor::doubleClicked, this, [this] { guarded([this] { CodeDblClick(); }); });
}

FindDialog *TAppForm::findDialog()
{
    if (!m_findDialog) {
        m_findDialog = new FindDialog(this);
        m_findDialog->setObjectName(QStringLiteral("FindDialog1"));
        connect(
            m_findDialog, &FindDialog::findNext, this, [this] { guarded([this] { FindDialog1Find(); }); });
    }
    return m_findDialog;
}

ReplaceDialog *TAppForm::replaceDialog()
{
    if (!m_replaceDialog) {
        m_replaceDialog = new ReplaceDialog(this);
        m_replaceDialog->setObjectName(QStringLiteral("ReplaceDialog1"));
        connect(m_replaceDialog, &ReplaceDialog::findNext, this,
            [this] { guarded([this] { ReplaceDialog1Find(); }); });
        connect(m_replaceDialog, &ReplaceDialog::replace, this,
            [this] { guarded([this] { ReplaceDialog1Replace(); }); });
        connect(m_replaceDialog, &ReplaceDialog::replaceAll, this,
            [this] { guarded([this] { ReplaceDialog1ReplaceAll(); }); });
    }
    return m_replaceDialog;
}

void TAppForm::All1Click()
{
    convertCaseOf(CaseDirection::Lower, false);
}

void TAppForm::All2Click()
{
    convertCaseOf(CaseDirection::Upper, false);
}

void TAppForm::Selected1Click()
{
    convertCaseOf(CaseDirection::Lower, true);
}

void TAppForm::Selected2Click()
{
    convertCaseOf(CaseDirection::Upper, true);
}

void TAppForm::convertCaseOf(CaseDirection direction, bool selectionOnly)
{
    if (InputHold::active())
        return;
    // The window keeps painting while the passes run, but nothing the user does meanwhile can edit the
    // text between a pass's read and its write: it waits until the conversion is over.
    InputHold hold(this, m_model, code());
    Yield yield([&hold] { hold.processEvents(); }, m_textToolYieldInterval);
    if (selectionOnly)
        convertSelection(m_model, direction, yield);
    else
        convertDocument(m_model, direction, yield);
}

void TAppForm::Find1Click()
{
    findDialog()->showDialog();
}

void TAppForm::Replace1Click()
{
    replaceDialog()->showDialog();
}

void TAppForm::FindDialog1Find()
{
    findAndSelect(findDialog()->findText(), findDialog()->options());
}

void TAppForm::ReplaceDialog1Find()
{
    findDialog()->setFindText(replaceDialog()->findText());
    findAndSelect(replaceDialog()->findText(), replaceDialog()->options());
}

void TAppForm::ReplaceDialog1Replace()
{
    if (findAndSelect(replaceDialog()->findText(), replaceDialog()->options()))
        m_model.replaceSelection(m_codec.fromUtf8(replaceDialog()->replaceText().toStdString()));
}

void TAppForm::ReplaceDialog1ReplaceAll()
{
    const std::optional<std::string> what = searchBytes(m_codec, replaceDialog()->findText());
    const std::string with = m_codec.fromUtf8(replaceDialog()->replaceText().toStdString());
    const std::optional<ReplacedText> replaced
        = what ? replaceEvery(m_model, *what, with, replaceDialog()->options()) : std::nullopt;
    if (!replaced) {
        m_dialogs->showInformation(QStringLiteral("Search String Not Found!"));
        return;
    }
    // One change of the whole text, then the caret after the last replacement, in sight.
    m_model.assignText(replaced->text());
    m_model.setSelStart(replaced->endOfLast);
    m_model.setSelLength(0);
    focusEditor();
}

bool TAppForm::findAndSelect(const QString &text, const SearchOptions &options)
{
    const std::optional<std::string> what = searchBytes(m_codec, text);
    const std::optional<int32_t> found = what ? findNext(m_model, *what, options) : std::nullopt;
    if (!found) {
        m_dialogs->showInformation(QStringLiteral("Search String Not Found!"));
        return false;
    }
    focusEditor();
    m_model.setSelStart(*found);
    m_model.setSelLength(static_cast<int32_t>(what->size()));
    return true;
}

void TAppForm::focusEditor()
{
    activateWindow();
    code()->setFocus(Qt::OtherFocusReason);
}

void TAppForm::CodeClick()
{
    m_lastClickPosition = m_model.selStart();
}

void TAppForm::CodeDblClick()
{
    if (m_model.length() == 0)
        return;
    const TextSpan word = tagWordAt(m_model, m_lastClickPosition);
    m_model.setSelStart(word.start);
    m_model.setSelLength(word.length);
}

} // namespace tagsmith
