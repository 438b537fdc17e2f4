// Printing the line list through the printer text device.
#include "DocumentPrinter.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>

#include "EditorError.h"
#include "PrinterTextDevice.h"
#include "TextCodec.h"
#include "TextModel.h"

namespace tagsmith {

namespace {

QString decode(const TextCodec &codec, const std::string &bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes) {
        const char32_t c = codec.toUnicode(static_cast<unsigned char>(byte));
        if (QChar::requiresSurrogates(c)) {
            text.append(QChar(QChar::highSurrogate(c)));
            text.append(QChar(QChar::lowSurrogate(c)));
        } else {
            text.append(QChar(static_cast<char16_t>(c)));
        }
    }
    return text;
}

} // namespace

DocumentPrinter::DocumentPrinter() = default;
DocumentPrinter::~DocumentPrinter() = default;

QPrinter &DocumentPrinter::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Paper edges are not printable on most printers: a margin the page set-up can change.
        m_printer->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    }
    return *m_printer;
}

void DocumentPrinter::print(const PrinterDialog &printDialog, const TextModel &model, const TextCodec &codec,
    const QFont &font, const QColor &color)
{
    try {
        if (!printDialog(printer()))
            return;
        printLines(printer(), model, codec, font, color);
    } catch (...) {
        // The user hears only that printing failed, whatever the cause.
        throw EditorError("Printer not found!");
    }
}

void DocumentPrinter::setUp(const PrinterDialog &setUpDialog)
{
    setUpDialog(printer());
}

void printLines(
    QPrinter &printer, const TextModel &model, const TextCodec &codec, const QFont &font, const QColor &color)
{
    PrinterTextDevice device(printer);
    device.open();
    device.setFont(font);
    device.setColor(color);
    // Counted once: the loop prints the lines there were when it began.
    const int32_t count = model.lineCount();
    for (int32_t i = 0; i < count; ++i)
        device.writeLine(decode(codec, model.fullLine(i)));
    device.close();
}

} // namespace tagsmith
