// The about box: program icon, maker, version, two links that light up under the mouse, and OK.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TAboutBox;
}
class QLabel;

namespace tagsmith {

class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char *WebAddress = "https://www.example.com/";
    static constexpr const char *MailAddress = "info@example.com";

    explicit TAboutBox(QWidget *parent = nullptr);
    ~TAboutBox() override;

    QLabel *webLink() const;
    QLabel *mailLink() const;

    void FormCreate();
    void Label5MouseMove();
    void Label7MouseMove();
    void FormMouseMove();
    void Label5Click();
    void Label7Click();
    void FormClose();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    std::unique_ptr<Ui::TAboutBox> ui;
};

} // namespace tagsmith
