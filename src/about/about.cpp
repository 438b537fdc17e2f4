// The about box: program icon, maker, version, two links that light up under the mouse, and OK.
#include "about.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>

#include "DesktopOpen.h"
#include "ui_about.h"

namespace tagsmith {

namespace {

const QColor LinkBlue(0, 0, 255);
const QColor LinkRed(255, 0, 0);

void paintLink(QLabel *label, const QColor &color, bool underline)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
}

// An address that no program takes is no error of ours: the box stays open and says nothing.
void openQuietly(const QUrl &url)
{
    try {
        openWithDesktop(url);
    } catch (...) { }
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TAboutBox>())
{
    ui->setupUi(this);
    // A fixed dialog frame with a caption and no title-bar buttons at all.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(234, 161);

    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label != ui->Image1)
            label->adjustSize();
    }
    ui->BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));

    // Only the components with a mouse-move handler see the mouse pass; the bevel and Label8 do not.
    setMouseTracking(true);
    for (QWidget *w : std::initializer_list<QWidget *> {ui->Image1, ui->Label1, ui->Label2, ui->Label3,
             ui->Label4, ui->Label5, ui->Label6, ui->Label7, ui->BitBtn1}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    FormCreate();

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TAboutBox::~TAboutBox() = default;

QLabel *TAboutBox::webLink() const
{
    return ui->Label5;
}

QLabel *TAboutBox::mailLink() const
{
    return ui->Label7;
}

void TAboutBox::FormCreate()
{
    ui->Image1->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    paintLink(ui->Label5, LinkBlue, false);
    paintLink(ui->Label7, LinkBlue, false);
}

void TAboutBox::Label5MouseMove()
{
    paintLink(ui->Label5, LinkRed, true);
    paintLink(ui->Label7, LinkBlue, false);
}

void TAboutBox::Label7MouseMove()
{
    paintLink(ui->Label7, LinkRed, true);
    paintLink(ui->Label5, LinkBlue, false);
}

void TAboutBox::FormMouseMove()
{
    paintLink(ui->Label5, LinkBlue, false);
    paintLink(ui->Label7, LinkBlue, false);
}

void TAboutBox::Label5Click()
{
    openQuietly(QUrl(QString::fromLatin1(WebAddress)));
}

void TAboutBox::Label7Click()
{
    openQuietly(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(MailAddress)));
}

void TAboutBox::FormClose()
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void TAboutBox::done(int result)
{
    FormClose();
    QDialog::done(result);
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == ui->Label5)
            Label5MouseMove();
        else if (watched == ui->Label7)
            Label7MouseMove();
        else
            FormMouseMove();
        // The button still needs its own mouse moves (pressed and dragged off).
        return watched != ui->BitBtn1;
    }
    if (event->type() == QEvent::MouseButtonRelease && (watched == ui->Label5 || watched == ui->Label7)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *label = static_cast<QLabel *>(watched);
        if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
            if (watched == ui->Label5)
                Label5Click();
            else
                Label7Click();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::mouseMoveEvent(QMouseEvent *event)
{
    FormMouseMove();
    QDialog::mouseMoveEvent(event);
}

} // namespace tagsmith
