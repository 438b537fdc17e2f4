// The font dialog with a text colour: Qt's font chooser (face, style, size, underline, strikeout) and a
// colour list below it.
#include "FontColorDialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QPixmap>
#include <QVBoxLayout>

namespace tagsmith {

namespace {

// The sixteen colours the usual font dialog offers.
const std::pair<const char *, QRgb> NamedColors[] = {
    {"Black", qRgb(0, 0, 0)},
    {"Maroon", qRgb(128, 0, 0)},
    {"Green", qRgb(0, 128, 0)},
    {"Olive", qRgb(128, 128, 0)},
    {"Navy", qRgb(0, 0, 128)},
    {"Purple", qRgb(128, 0, 128)},
    {"Teal", qRgb(0, 128, 128)},
    {"Gray", qRgb(128, 128, 128)},
    {"Silver", qRgb(192, 192, 192)},
    {"Red", qRgb(255, 0, 0)},
    {"Lime", qRgb(0, 255, 0)},
    {"Yellow", qRgb(255, 255, 0)},
    {"Blue", qRgb(0, 0, 255)},
    {"Fuchsia", qRgb(255, 0, 255)},
    {"Aqua", qRgb(0, 255, 255)},
    {"White", qRgb(255, 255, 255)},
};

QIcon swatch(const QColor &color)
{
    // A solid 16 by 12 pixel block of the colour, used as the icon beside each entry of the colour
    // list.
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

FontColorDialog::FontColorDialog(const EditorFont &initial, QWidget *parent)
    : QDialog(parent)
    , m_fonts(new QFontDialog(initial.font, this))
    , m_colors(new QComboBox(this))
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("Font"));
    // Qt's chooser is used as a part of this dialog, which brings its own buttons.
    m_fonts->setWindowFlags(Qt::Widget);
    // NoButtons because the dialog's own OK and Cancel close it. DontUseNativeDialog because only
    // Qt's widget form can sit inside another layout.
    m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    m_fonts->setCurrentFont(initial.font);

    m_colors->setObjectName(QStringLiteral("FontColor"));
    // Each entry keeps its QColor as item data; chosen() reads the selected entry's data back.
    for (const auto &[name, rgb] : NamedColors)
        m_colors->addItem(swatch(QColor(rgb)), QString::fromLatin1(name), QColor(rgb));
    // An initial colour that is none of the sixteen gets a Custom entry after them. For example,
    // qRgb(1, 2, 3) lands at index 16, and Other... at 17.
    int current = m_colors->findData(initial.color);
    if (current < 0) {
        m_colors->addItem(swatch(initial.color), QStringLiteral("Custom"), initial.color);
        current = m_colors->count() - 1;
    }
    // Other... is added without data; the activated handler tells it apart from every colour entry
    // by its invalid item data.
    m_colors->addItem(QStringLiteral("Other..."));
    m_colors->setCurrentIndex(current);
    // A colour entry needs nothing more. For Other..., which stays last, the colour dialog opens
    // preset to the entry above it. A picked colour becomes a new Custom entry at Other's index,
    // pushing Other... down one: with Other at 16, the pick sits at 16 and Other moves to 17.
    connect(m_colors, &QComboBox::activated, this, [this](int index) {
        if (m_colors->itemData(index).isValid())
            return;
        const int previous = index > 0 ? index - 1 : 0;
        const QColor picked = QColorDialog::getColor(m_colors->itemData(previous).value<QColor>(), this);
        if (!picked.isValid()) {
            m_colors->setCurrentIndex(previous);
            return;
        }
        m_colors->insertItem(index, swatch(picked), QStringLiteral("Custom"), picked);
        m_colors->setCurrentIndex(index);
    });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *colorRow = new QFormLayout;
    colorRow->addRow(QStringLiteral("Co&lor:"), m_colors);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
}

EditorFont FontColorDialog::chosen() const
{
    // The font comes from Qt's chooser, so underline and strikeout are included; the colour is the
    // selected entry's data.
    return {m_fonts->currentFont(), m_colors->currentData().value<QColor>()};
}

} // namespace tagsmith
