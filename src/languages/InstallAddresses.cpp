/*
 * Gives the web addresses that the language install uses. Each is looked up by name through
 * WebAddresses::address with a fallback built into the code. proxyHost() finds the system proxy's
 * host for the package address.
 */
#include "languages/InstallAddresses.h"

#include "core/session/Session.h"
#include "core/util/WebAddresses.h"

#include <QNetworkProxyFactory>

namespace InstallAddresses {

namespace {

QString valueOr(const Session &session, const char *name, const char *fallback)
{
    return WebAddresses::address(session, QString::fromLatin1(name), QString::fromLatin1(fallback));
}

} // namespace

QString installArea(const Session &session)
{
    // A missing trailing slash is added, so packageUrl can append "Full/english/" directly.
    QString area = valueOr(session, "InstallArea", "https://www.glossarion.example/install/");
    if (!area.endsWith(QLatin1Char('/')))
        area += QLatin1Char('/');
    return area;
}

QString languagePage(const Session &session)
{
    return valueOr(session, "LanguagePage", "https://www.glossarion.example/languages");
}

QString manualDownloadPage(const Session &session)
{
    return valueOr(session, "ManualDownloadPage",
                   "https://www.glossarion.example/languages/download");
}

QString fontFile(const Session &session)
{
    return valueOr(session, "ChineseFontFile", "https://www.glossarion.example/install/Simsun.ttf");
}

QUrl packageUrl(const Session &session, const QString &language)
{
    // The language name is followed directly by "install.zip", so "German" gives
    // Germaninstall.zip.
    return QUrl(installArea(session) + QStringLiteral("Full/english/") + language
                + QStringLiteral("install.zip"));
}

QString proxyHost(const Session &session)
{
    // Asks for the proxy of the English package address. The first real proxy with a host name
    // wins; when there is none the result is empty.
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(
        QNetworkProxyQuery(packageUrl(session, QStringLiteral("English"))));
    for (const QNetworkProxy &proxy : proxies)
        if (proxy.type() != QNetworkProxy::NoProxy && !proxy.hostName().isEmpty())
            return proxy.hostName();
    return QString();
}

} // namespace InstallAddresses
