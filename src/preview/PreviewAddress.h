// The address the browser is sent to for a preview, and the file behind each address it asks for.
#pragma once

#include <QString>
#include <QUrl>

namespace tagsmith {

// An untitled document's preview is the preview file's own local file URL. A saved document's preview
// is addressed as the document's path in the preview scheme, so the page's relative references
// resolve beside the document; the scheme serves the preview file for that one path and the files on
// disk for every other. The preview file itself stays byte for byte the editor text.
class PreviewAddress
{
public:
    static constexpr const char *Scheme = "tagsmith-preview";

    // An empty document path means an untitled document.
    PreviewAddress(const QString &previewFile = {}, const QString &documentPath = {});

    QUrl pageUrl() const;
    // The local file behind an address of the preview scheme.
    QString fileFor(const QUrl &url) const;

private:
    QString m_previewFile;
    QString m_documentPath;
};

} // namespace tagsmith
