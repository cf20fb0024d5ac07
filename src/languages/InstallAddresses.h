#pragma once

#include <QString>
#include <QUrl>

struct Session;

// The vendor's addresses used by the language manager. Each is a machine value of the
// installation (InstallArea, LanguagePage, ManualDownloadPage, ChineseFontFile) with the vendor's
// https address as default; a value that is not an absolute http or https address is ignored.
namespace InstallAddresses {

// The folder of the packages, ending in "/": a package lies at installArea + "Full/english/" +
// language + "install.zip".
QString installArea(const Session &session);
QString languagePage(const Session &session);
QString manualDownloadPage(const Session &session);
QString fontFile(const Session &session);

// The address of a language's package ("German" → …/Full/english/Germaninstall.zip).
QUrl packageUrl(const Session &session, const QString &language);

// The host of the proxy the system would use for the packages; "" when there is none.
QString proxyHost(const Session &session);

} // namespace InstallAddresses
