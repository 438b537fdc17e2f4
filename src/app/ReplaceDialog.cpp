// The modeless Replace dialog: search and replacement texts, whole word and case, Find Next, Replace,
// Replace All.
#include "ReplaceDialog.h"

#include "FindDialog.h"
#include "ui_ReplaceDialog.h"

namespace tagsmith {

// The dialog is modeless, so the editor stays usable while it is open. The three action buttons
// forward their clicks as the dialog's own signals, and Cancel only rejects (hides) the dialog.
ReplaceDialog::ReplaceDialog(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::ReplaceDialog>())
{
    ui->setupUi(this);
    setModal(false);
    // textChanged also fires on programmatic changes, so the buttons stay enabled only while there
    // is text to search for.
    connect(ui->FindWhatEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        for (QPushButton *button : {ui->FindNextButton, ui->ReplaceButton, ui->ReplaceAllButton})
            button->setEnabled(!text.isEmpty());
    });
    connect(ui->FindNextButton, &QPushButton::clicked, this, &ReplaceDialog::findNext);
    connect(ui->ReplaceButton, &QPushButton::clicked, this, &ReplaceDialog::replace);
    connect(ui->ReplaceAllButton, &QPushButton::clicked, this, &ReplaceDialog::replaceAll);
    connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

ReplaceDialog::~ReplaceDialog() = default;

QString ReplaceDialog::findText() const
{
    return ui->FindWhatEdit->text();
}

QString ReplaceDialog::replaceText() const
{
    return ui->ReplaceWithEdit->text();
}

SearchOptions ReplaceDialog::options() const
{
    // The third value is always true: the downward direction, because this dialog offers no
    // direction choice.
    return {ui->MatchCaseCheck->isChecked(), ui->WholeWordCheck->isChecked(), true};
}

void ReplaceDialog::showDialog()
{
    // Uses the same show-and-select routine as the Find dialog.
    showSearchDialog(*this, *ui->FindWhatEdit);
}

} // namespace tagsmith
