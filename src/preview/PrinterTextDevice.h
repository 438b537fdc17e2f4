// A line-by-line text channel to a printer: each written line starts on a new printed line at the left.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QTextOption>
#include <stdexcept>

class QPrinter;

namespace tagsmith {

// A print job that could not start, go on or finish.
class PrintError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class PrinterTextDevice
{
public:
    explicit PrinterTextDevice(QPrinter &printer);
    // A job still open here failed half-way: it is aborted rather than left running.
    ~PrinterTextDevice();
    PrinterTextDevice(const PrinterTextDevice &) = delete;
    PrinterTextDevice &operator=(const PrinterTextDevice &) = delete;

    // Starts the job, with an empty document name, on a fresh page.
    void open();
    // Lines written after these calls use the font and colour; the font's size is in points.
    void setFont(const QFont &font);
    void setColor(const QColor &color);
    // A line wider than the page goes on over as many printed lines as it needs; full pages are ended.
    void writeLine(const QString &line);
    // Ends the job.
    void close();
    // Gives up the job: the printer is told to drop it and an output file left half-written is removed.
    void abort();

    bool isOpen() const { return m_open; }
    int pageCount() const { return m_pages; }

private:
    void checkOutput() const;
    void startRow();
    void measureFont();

    QPrinter &m_printer;
    QPainter m_painter;
    QFont m_font;
    QColor m_color = Qt::black;
    QTextOption m_option;
    qreal m_rowHeight = 0;
    qreal m_pageWidth = 0;
    qreal m_pageHeight = 0;
    qreal m_y = 0;
    int m_pages = 0;
    bool m_open = false;
};

} // namespace tagsmith
