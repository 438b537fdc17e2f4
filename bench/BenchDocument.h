// The large document the window benchmarks share, writing it to a file, and the median they report.
#pragma once

#include <QFile>
#include <QString>
#include <algorithm>
#include <string>
#include <vector>

namespace tagsmith::bench {

// About targetBytes of short HTML lines with Turkish letters, CR LF breaks.
inline std::string makeDocument(size_t targetBytes)
{
    std::string text;
    text.reserve(targetBytes + 128);
    const std::string line
        = "<p class=\"x\">Merhaba d\xFCnya \xFE\xF0\xFD\xDD \xC7 some more text here</p>\r\n";
    while (text.size() < targetBytes)
        text += line;
    return text;
}

// Writes the bytes to a new file; false when that fails.
inline bool writeFile(const std::string &path, const std::string &bytes)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::WriteOnly)
        && f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

inline double medianMs(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace tagsmith::bench
