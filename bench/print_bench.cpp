// Prints a large document to a PDF file through the same code as File > Print: time and peak memory.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

#include "DocumentPrinter.h"
#include "TextCodec.h"
#include "TextModel.h"

using namespace tagsmith;

static long peakRssMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the peak resident size since the process started, in kilobytes on Linux;
    // dividing by 1024 truncates to MB. Being a peak, it never goes down.
    return usage.ru_maxrss / 1024;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    QTemporaryDir dir;
    Cp1254Codec codec;
    TextModel model;
    {
        std::string text;
        text.reserve(megabytes * 1024 * 1024 + 128);
        const std::string line
            = "<p class=\"x\">Merhaba d\xFCnya \xFE\xF0\xFD\xDD \xC7 some more text here</p>\r\n";
        while (text.size() < megabytes * 1024 * 1024)
            text += line;
        model.assignText(text);
    }
    // Read after the text is built, so it already includes that peak; the second reading shows
    // whether printing raised it further.
    const long before = peakRssMb();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSizeF(9);
    QElapsedTimer timer;
    timer.start();
    printLines(printer, model, codec, font, Qt::black);
    // elapsed() is in milliseconds, so dividing by 1000 gives seconds.
    const double seconds = timer.elapsed() / 1000.0;
    std::printf(
        "%zu MB, %d lines: printed to PDF in %.1f s; PDF %.1f MB; peak RSS %ld MB before printing, %ld MB "
        "after\n",
        megabytes, model.lineCount(), seconds,
        QFileInfo(dir.filePath(QStringLiteral("out.pdf"))).size() / 1048576.0, before, peakRssMb());
    return 0;
}
