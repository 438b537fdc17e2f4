// The Preview tab's snapshot of the editor text.
#include "Preview.h"

#include <QFile>
#include <QLayout>
#include <QWidget>

#include "PreviewBrowser.h"
#include "TextModel.h"

namespace tagsmith {

Preview::Preview(QWidget *host)
    : m_host(host)
{ }

Preview::~Preview() = default;

QWidget *Preview::browser() const
{
    return m_browser ? m_browser->widget() : nullptr;
}

void Preview::show(const TextModel &model, const std::string &documentPath)
{
    m_lastPath = m_file.write(model);
    // The engine starts here, on first use, so that start-up does not pay for it.
    if (!m_browser) {
        m_browser = createPreviewBrowser(m_host);
        if (m_host->layout())
            m_host->layout()->addWidget(m_browser->widget());
        m_browser->widget()->show();
    }
    const QString file = QFile::decodeName(m_lastPath.c_str());
    m_browser->navigate(file, QFile::decodeName(documentPath.c_str()));
    emit navigated(file);
}

} // namespace tagsmith
