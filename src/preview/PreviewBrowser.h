// The browser pane behind the Preview tab, created when the tab is first shown.
#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace tagsmith {

class PreviewBrowser
{
public:
    virtual ~PreviewBrowser() = default;
    // The widget to put on the Preview tab; it belongs to the parent given at creation.
    virtual QWidget *widget() const = 0;
    // Loads the file afresh, never from a cache. When the document has a path, relative references of
    // the page resolve beside it.
    virtual void navigate(const QString &previewFile, const QString &documentPath) = 0;
};

// Creating it starts the browser engine.
std::unique_ptr<PreviewBrowser> createPreviewBrowser(QWidget *parent);

} // namespace tagsmith
