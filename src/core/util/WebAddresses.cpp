/*
 * Reads web addresses from the session's machine values. A value is accepted only when it parses
 * strictly as an http or https URL with a host; otherwise the built-in default for that page is
 * returned.
 */
#include "core/util/WebAddresses.h"

#include "core/session/Session.h"

#include <QUrl>

namespace WebAddresses {

QString address(const Session &session, const QString &name, const QString &fallback)
{
    const QString value = session.machineValue(name).trimmed();
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!value.isEmpty() && url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return value;
    return fallback;
}

namespace {

QString valueOr(const Session &session, const char *name, const char *fallback)
{
    return address(session, QString::fromLatin1(name), QString::fromLatin1(fallback));
}

} // namespace

QString site(const Session &session)
{
    return valueOr(session, "SiteAddress", "https://www.glossarion.example/");
}

QString tutorials(const Session &session)
{
    return valueOr(session, "TutorialsAddress", "https://www.glossarion.example/tutorials");
}

QString fontPage(const Session &session)
{
    return valueOr(session, "FontAddress", "https://www.glossarion.example/fonts");
}

QString help(const Session &session)
{
    return valueOr(session, "HelpAddress", "https://www.glossarion.example/help");
}

QString lists(const Session &session)
{
    return valueOr(session, "ListsAddress", "https://www.glossarion.example/lists");
}

} // namespace WebAddresses
