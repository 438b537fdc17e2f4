// The modeless Find dialog: search text, whole word, case and direction, Find Next.
#include "FindDialog.h"

#include "ui_FindDialog.h"

namespace tagsmith {

FindDialog::FindDialog(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FindDialog>())
{
    ui->setupUi(this);
    setModal(false);
    // Find Next is enabled only while the search text is non-empty. The handler runs on every
    // change, whether typed or set through setFindText, so the button follows the text.
    connect(ui->FindWhatEdit, &QLineEdit::textChanged, this,
        [this](const QString &text) { ui->FindNextButton->setEnabled(!text.isEmpty()); });
    connect(ui->FindNextButton, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

FindDialog::~FindDialog() = default;

QString FindDialog::findText() const
{
    return ui->FindWhatEdit->text();
}

void FindDialog::setFindText(const QString &text)
{
    ui->FindWhatEdit->setText(text);
}

SearchOptions FindDialog::options() const
{
    // Match case, whole word, then direction; the direction flag is true only when Down is
    // checked.
    return {ui->MatchCaseCheck->isChecked(), ui->WholeWordCheck->isChecked(), ui->DownRadio->isChecked()};
}

void showSearchDialog(QDialog &dialog, QLineEdit &findWhat)
{
    // Showing, raising and activating brings a hidden or buried dialog to the front with the
    // keyboard. Selecting the whole search text lets the next keystroke replace it.
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    findWhat.setFocus(Qt::OtherFocusReason);
    findWhat.selectAll();
}

void FindDialog::showDialog()
{
    showSearchDialog(*this, *ui->FindWhatEdit);
}

} // namespace tagsmith
