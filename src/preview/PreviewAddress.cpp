// Addresses of the preview page and the files behind them.
#include "PreviewAddress.h"

#include <QDir>
#include <QFileInfo>

namespace tagsmith {

// The document path is made absolute and cleaned once here, so that fileFor can compare it
// directly with a cleaned request path.
PreviewAddress::PreviewAddress(const QString &previewFile, const QString &documentPath)
    : m_previewFile(previewFile)
    , m_documentPath(
          documentPath.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(documentPath).absoluteFilePath()))
{ }

QUrl PreviewAddress::pageUrl() const
{
    if (m_documentPath.isEmpty())
        return QUrl::fromLocalFile(m_previewFile);
    QUrl url;
    url.setScheme(QString::fromLatin1(Scheme));
    url.setPath(m_documentPath);
    return url;
}

QString PreviewAddress::fileFor(const QUrl &url) const
{
    const QString path = QDir::cleanPath(url.path(QUrl::FullyDecoded));
    // A request for any other path, such as an image beside the document, returns that path itself
    // from disk.
    if (!m_documentPath.isEmpty() && path == m_documentPath)
        return m_previewFile;
    return path;
}

} // namespace tagsmith
