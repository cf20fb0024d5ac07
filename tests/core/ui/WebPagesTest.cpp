/*
 * Checks that the web page helpers hand addresses to the desktop instead of opening a real
 * browser. For its lifetime, Browser registers itself as the handler for http and https, so every
 * address the desktop is asked to open with those schemes reaches its open slot. The slot records
 * them in order, and the tests compare that list.
 */
#include "core/ui/WebPages.h"
#include "core/session/Session.h"
#include "core/settings/Register.h"

#include "support/TempDir.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the browser: notes every address the desktop is asked to open.
class Browser : public QObject
{
    Q_OBJECT
public:
    Browser()
    {
        // setUrlHandler invokes the slot by its name, so open must remain a slot that takes a
        // QUrl.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~Browser() override
    {
        // Unregistering in the destructor keeps later tests from calling into a destroyed object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

TEST(WebPagesTest, HelpOpensTheInstallationsHelpAddress)
{
    Browser browser;
    // This session has no machine register, so help falls back to a built-in address. Once
    // HelpAddress is saved as a machine value, that address is used instead.
    Session session;
    EXPECT_TRUE(WebPages::help(session));

    TempDir dir;
    session.machine = std::make_unique<Register>(dir.file(QStringLiteral("machine.ini")),
                                                 dir.file(QStringLiteral("user.ini")));
    session.saveMachineValue(QStringLiteral("HelpAddress"),
                             QStringLiteral("http://127.0.0.1:8080/help"));
    EXPECT_TRUE(WebPages::help(session));

    EXPECT_EQ(browser.opened,
              (QList<QUrl> { QUrl(QStringLiteral("https://www.glossarion.example/help")),
                             QUrl(QStringLiteral("http://127.0.0.1:8080/help")) }));
}

TEST(WebPagesTest, OpenWebPageHandsTheAddressToTheBrowser)
{
    Browser browser;
    EXPECT_TRUE(
        WebPages::openWebPage(QStringLiteral(" https://www.glossarion.example/tutorials ")));
    EXPECT_FALSE(WebPages::openWebPage(QString()));
    EXPECT_EQ(browser.opened,
              QList<QUrl> { QUrl(QStringLiteral("https://www.glossarion.example/tutorials")) });
}

} // namespace

#include "WebPagesTest.moc"
