#include "InstallAddresses.h"

#include "Session.h"

namespace InstallAddresses {

namespace {

QString valueOr(const Session &session, const char *name, const char *fallback)
{
    const QString value = session.machineValue(QString::fromLatin1(name)).trimmed();
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!value.isEmpty() && url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return value;
    return QString::fromLatin1(fallback);
}

} // namespace

QString installArea(const Session &session)
{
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
    return QUrl(installArea(session) + QStringLiteral("Full/english/") + language
                + QStringLiteral("install.zip"));
}

} // namespace InstallAddresses
