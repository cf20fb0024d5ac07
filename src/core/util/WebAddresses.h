#pragma once

#include <QString>

struct Session;

// The vendor's web addresses. Each is a machine value of the installation (SiteAddress,
// TutorialsAddress, FontAddress, HelpAddress) with the vendor's own address as default; a value
// that is not an absolute http or https address is ignored in favour of the default.
namespace WebAddresses {

// The machine value `name` when it is an absolute http or https address, else `fallback`.
QString address(const Session &session, const QString &name, const QString &fallback);

QString site(const Session &session);
QString tutorials(const Session &session);
QString fontPage(const Session &session);
QString help(const Session &session);
// The page from which word lists for import are downloaded (ListsAddress).
QString lists(const Session &session);

} // namespace WebAddresses
