// A pane that shows no page, for builds without the browser engine (start-up measurements).
#include <QLabel>

#include "PreviewBrowser.h"

namespace tagsmith {

namespace {

class NoPreviewBrowser : public PreviewBrowser
{
public:
    explicit NoPreviewBrowser(QWidget *parent)
        : m_label(new QLabel(QStringLiteral("This build has no browser."), parent))
    {
        m_label->setObjectName(QStringLiteral("WebBrowser"));
        m_label->setAlignment(Qt::AlignCenter);
    }
    QWidget *widget() const override { return m_label; }
    void navigate(const QString &, const QString &) override { }

private:
    QLabel *m_label;
};

} // namespace

std::unique_ptr<PreviewBrowser> createPreviewBrowser(QWidget *parent)
{
    return std::make_unique<NoPreviewBrowser>(parent);
}

} // namespace tagsmith
