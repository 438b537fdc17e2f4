// The font dialog with a text colour: Qt's font chooser (face, style, size, underline, strikeout) and a
// colour list below it.
#pragma once

#include <QDialog>

#include "Dialogs.h"

class QComboBox;
class QFontDialog;

namespace tagsmith {

class FontColorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FontColorDialog(const EditorFont &initial, QWidget *parent = nullptr);

    EditorFont chosen() const;
    QFontDialog *fontChooser() const { return m_fonts; }
    QComboBox *colorChooser() const { return m_colors; }

private:
    QFontDialog *m_fonts;
    QComboBox *m_colors;
};

} // namespace tagsmith
