// The preview pane in Qt WebEngine: its own cache-less profile, and the preview scheme that serves a
// saved document's preview from beside the document.
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <unistd.h>

#include "PreviewAddress.h"
#include "PreviewBrowser.h"

namespace tagsmith {

namespace {

// Serves the preview scheme: the preview file for the document's own address, files from disk for
// the addresses its relative references lead to.
class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void setAddress(const PreviewAddress &address) { m_address = address; }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        if (job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString path = m_address.fileFor(job->requestUrl());
        if (!QFileInfo(path).isFile()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *file = new QFile(path, job);
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const bool page = path == m_address.fileFor(m_address.pageUrl());
        const QString type = page
            ? QStringLiteral("text/html")
            : QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
        job->reply(type.toUtf8(), file);
    }

private:
    PreviewAddress m_address;
};

void registerPreviewScheme()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QWebEngineUrlScheme scheme(PreviewAddress::Scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Like a local file: it may load other local files, and pages from the web may not load it.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

class WebPreviewBrowser : public PreviewBrowser
{
public:
    explicit WebPreviewBrowser(QWidget *parent)
    {
        // Chromium's sandbox cannot run as root; any other user keeps it.
        if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        registerPreviewScheme();
        // A profile without a storage name keeps nothing on disk; with no cache every load reads the
        // file as just written.
        m_profile = new QWebEngineProfile();
        m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        m_scheme = new PreviewSchemeHandler(m_profile);
        m_profile->installUrlSchemeHandler(PreviewAddress::Scheme, m_scheme);
        m_view = new QWebEngineView(parent);
        m_view->setObjectName(QStringLiteral("WebBrowser"));
        m_view->setPage(new QWebEnginePage(m_profile, m_view));
    }

    ~WebPreviewBrowser() override
    {
        // The page (a child of the view) must go before its profile.
        delete m_view.data();
        delete m_profile;
    }

    QWidget *widget() const override { return m_view; }

    void navigate(const QString &previewFile, const QString &documentPath) override
    {
        const PreviewAddress address(previewFile, documentPath);
        m_scheme->setAddress(address);
        m_view->load(address.pageUrl());
    }

private:
    QWebEngineProfile *m_profile = nullptr;
    PreviewSchemeHandler *m_scheme = nullptr;
    QPointer<QWebEngineView> m_view;
};

} // namespace

} // namespace tagsmith

#ifdef TAGSMITH_WEBBROWSER_MODULE_BUILD
// The module's one entry point, found by name when Preview is first shown.
extern "C" Q_DECL_EXPORT tagsmith::PreviewBrowser *tagsmithCreatePreviewBrowser(QWidget *parent)
{
    return new tagsmith::WebPreviewBrowser(parent);
}
#else
std::unique_ptr<tagsmith::PreviewBrowser> tagsmith::createPreviewBrowser(QWidget *parent)
{
    return std::make_unique<WebPreviewBrowser>(parent);
}
#endif
