// The META tag wizard: modeless, above the main window, inserting through the main window's Add.
#include "tagwizard.h"

#include <QPushButton>
#include <QScreen>

#include "TextCodec.h"
#include "ui_tagwizard.h"

// The picture is compiled into this static library; it must be registered before first use.
static void initResources()
{
    Q_INIT_RESOURCE(tagwizard);
}

namespace tagsmith {

TTagForm::TTagForm(const TextCodec &codec, AddFunction add, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TTagForm>())
    , m_codec(codec)
    , m_add(std::move(add))
{
    initResources();
    ui->setupUi(this);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    setFixedSize(size());
    setAttribute(Qt::WA_DeleteOnClose);
    // An editable list starts on its first item; the name box starts empty.
    ui->ComboBox1->setCurrentIndex(-1);
    ui->ComboBox1->clearEditText();
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TTagForm::BitBtn1Click);
}

TTagForm::~TTagForm() = default;

QString TTagForm::metaTag(const QString &name, const QString &content)
{
    return QStringLiteral("<META NAME=\"") + name + QStringLiteral("\" CONTENT=\"") + content
        + QStringLiteral("\">");
}

void TTagForm::BitBtn1Click()
{
    // The wizard stays open with both boxes as they are, ready for another tag.
    const std::string tag
        = m_codec.fromUtf8(metaTag(ui->ComboBox1->currentText(), ui->Edit1->text()).toStdString());
    m_add(tag, static_cast<int32_t>(tag.size()));
}

void TTagForm::showEvent(QShowEvent *e)
{
    if (!m_placed) {
        m_placed = true;
        QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (screen)
            move(screen->geometry().center() - rect().center());
    }
    QDialog::showEvent(e);
}

} // namespace tagsmith
