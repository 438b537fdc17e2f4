// The File menu's printing: the printer kept for the run, its dialogs, and the document printed line
// by line.
#pragma once

#include <QColor>
#include <QFont>
#include <functional>
#include <memory>

class QPrinter;

namespace tagsmith {

class TextCodec;
class TextModel;

class DocumentPrinter
{
public:
    // Shows a dialog on the printer; false when the user cancels.
    using PrinterDialog = std::function<bool(QPrinter &)>;

    DocumentPrinter();
    ~DocumentPrinter();

    // The print dialog, then every line of the model's line list in the font and colour. Cancelling
    // prints nothing; any failure, the dialog's included, throws "Printer not found!".
    void print(const PrinterDialog &printDialog, const TextModel &model, const TextCodec &codec,
        const QFont &font, const QColor &color);
    // The page set-up dialog; what the user confirms is kept for later prints of this run.
    void setUp(const PrinterDialog &setUpDialog);

    // Created on first use, as looking up the printers takes time.
    QPrinter &printer();

private:
    std::unique_ptr<QPrinter> m_printer;
};

// The printing itself, without a dialog: throws PrintError on a printer failure.
void printLines(QPrinter &printer, const TextModel &model, const TextCodec &codec, const QFont &font,
    const QColor &color);

} // namespace tagsmith
