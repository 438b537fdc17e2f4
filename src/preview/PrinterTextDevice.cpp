// The printer text device: lines laid out with QTextLayout and painted on QPrinter pages.
#include "PrinterTextDevice.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPrinter>
#include <QTextLayout>

namespace tagsmith {

PrinterTextDevice::PrinterTextDevice(QPrinter &printer)
    : m_printer(printer)
{ }

// A device destroyed while still open aborts the job rather than ending it, so an exception that
// leaves printLines discards the output.
PrinterTextDevice::~PrinterTextDevice()
{
    if (m_open)
        abort();
}

void PrinterTextDevice::open()
{
    // Refuses to start while this device, or any other painter, is already driving the printer.
    if (m_open || m_printer.printerState() == QPrinter::Active)
        throw PrintError("A print job is already running");
    m_printer.setDocName(QString());
    if (!m_painter.begin(&m_printer))
        throw PrintError("The print job cannot start");
    m_open = true;
    m_pages = 1;
    m_y = 0;
    // The page size is in device pixels, the same unit as the font metrics measured against the
    // printer.
    const QRectF page = m_printer.pageRect(QPrinter::DevicePixel);
    m_pageWidth = page.width();
    m_pageHeight = page.height();
    // Until setFont is called, the painter's own font is used.
    m_font = m_painter.font();
    measureFont();
    checkOutput();
}

void PrinterTextDevice::setFont(const QFont &font)
{
    m_font = font;
    if (m_open)
        measureFont();
}

void PrinterTextDevice::measureFont()
{
    const QFontMetricsF metrics(m_font, &m_printer);
    m_rowHeight = metrics.lineSpacing();
    m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab stops are set eight spaces of the current font apart.
    m_option.setTabStopDistance(8 * metrics.horizontalAdvance(QLatin1Char(' ')));
    m_painter.setFont(m_font);
}

void PrinterTextDevice::setColor(const QColor &color)
{
    m_color = color;
}

void PrinterTextDevice::checkOutput() const
{
    if (m_printer.printerState() == QPrinter::Error || m_printer.printerState() == QPrinter::Aborted)
        throw PrintError("Printer output error");
}

void PrinterTextDevice::startRow()
{
    // A row that does not fit goes on a new page, unless the page is still empty.
    if (m_y > 0 && m_y + m_rowHeight > m_pageHeight) {
        if (!m_printer.newPage())
            throw PrintError("The printer cannot start a new page");
        ++m_pages;
        m_y = 0;
    }
}

void PrinterTextDevice::writeLine(const QString &line)
{
    if (!m_open)
        throw PrintError("The print job is not open");
    // An empty line still takes one row, so blank lines keep their height and can start a new
    // page.
    if (line.isEmpty()) {
        startRow();
        m_y += m_rowHeight;
        checkOutput();
        return;
    }
    QTextLayout layout(line, m_font, &m_printer);
    layout.setTextOption(m_option);
    layout.beginLayout();
    m_painter.setPen(m_color);
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(m_pageWidth);
        // Each row is laid out at zero and drawn at m_y, so the rows stack by m_y alone, each
        // wrapped to the full page width.
        row.setPosition(QPointF(0, 0));
        startRow();
        row.draw(&m_painter, QPointF(0, m_y));
        m_y += m_rowHeight;
    }
    layout.endLayout();
    checkOutput();
}

void PrinterTextDevice::close()
{
    if (!m_open)
        return;
    checkOutput();
    // The device is marked closed before end is tried, so a failing end is not followed by an
    // abort from the destructor.
    m_open = false;
    if (!m_painter.end())
        throw PrintError("The print job cannot end");
    checkOutput();
}

void PrinterTextDevice::abort()
{
    if (!m_open)
        return;
    m_open = false;
    // The printer is aborted before the painter ends, so the job is cancelled rather than
    // finished.
    m_printer.abort();
    m_painter.end();
    // What was written of a file is not a finished document.
    if (!m_printer.outputFileName().isEmpty())
        QFile::remove(m_printer.outputFileName());
}

} // namespace tagsmith
