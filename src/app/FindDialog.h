// The modeless Find dialog: search text, whole word, case and direction, Find Next.
#pragma once

#include <QDialog>
#include <memory>

#include "TextSearch.h"

class QLineEdit;

namespace Ui {
class FindDialog;
}

namespace tagsmith {

// Shows a search dialog in front, its search text selected, ready to be typed over.
void showSearchDialog(QDialog &dialog, QLineEdit &findWhat);

class FindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FindDialog(QWidget *parent = nullptr);
    ~FindDialog() override;

    QString findText() const;
    void setFindText(const QString &text);
    SearchOptions options() const;

    // Shows the dialog, or brings it forward, with the search text selected for typing over.
    void showDialog();

signals:
    void findNext();

private:
    std::unique_ptr<Ui::FindDialog> ui;
};

} // namespace tagsmith
