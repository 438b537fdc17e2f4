// The Preview tab: writes the editor text to the preview file and shows it in the browser pane.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "PreviewFile.h"

class QWidget;

namespace tagsmith {

class PreviewBrowser;
class TextModel;

class Preview : public QObject
{
    Q_OBJECT

public:
    // The browser goes into the host's layout when it is first needed.
    explicit Preview(QWidget *host);
    ~Preview() override;

    // Writes the text to the preview file and sends the browser there. A document path makes the page's
    // relative references resolve beside the document. Throws the write's error, and then the browser
    // is not sent anywhere.
    void show(const TextModel &model, const std::string &documentPath);

    void setPreviewFile(PreviewFile file) { m_file = std::move(file); }
    // The browser's widget, or null before the first show.
    QWidget *browser() const;
    // Where the last show wrote the file.
    const std::string &lastPath() const { return m_lastPath; }

signals:
    // The browser was sent to the file.
    void navigated(const QString &previewFile);

private:
    QWidget *m_host;
    PreviewFile m_file;
    std::unique_ptr<PreviewBrowser> m_browser;
    std::string m_lastPath;
};

} // namespace tagsmith
