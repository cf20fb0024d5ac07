#pragma once

#include <QString>

struct Session;

// Web pages opened in the desktop's browser.
namespace WebPages {

// Opens `address` with the desktop's default handler; false when it is not a valid address or
// nothing could open it.
bool openWebPage(const QString &address);

// Opens the help pages (the help address of WebAddresses).
bool help(const Session &session);

} // namespace WebPages
