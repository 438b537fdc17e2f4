// The modeless Replace dialog: search and replacement texts, whole word and case, Find Next, Replace,
// Replace All.
#pragma once

#include <QDialog>
#include <memory>

#include "TextSearch.h"

namespace Ui {
class ReplaceDialog;
}

namespace tagsmith {

class ReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReplaceDialog(QWidget *parent = nullptr);
    ~ReplaceDialog() override;

    QString findText() const;
    QString replaceText() const;
    // The replace dialog always searches down.
    SearchOptions options() const;

    // Shows the dialog, or brings it forward, with the search text selected for typing over.
    void showDialog();

signals:
    void findNext();
    void replace();
    void replaceAll();

private:
    std::unique_ptr<Ui::ReplaceDialog> ui;
};

} // namespace tagsmith
