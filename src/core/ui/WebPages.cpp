/*
 * Opens addresses with the desktop's handler; help sends the help address through openWebPage.
 */
#include "core/ui/WebPages.h"

#include "core/util/WebAddresses.h"

#include <QDesktopServices>
#include <QUrl>

namespace WebPages {

bool openWebPage(const QString &address)
{
    // fromUserInput also accepts an address typed without a scheme.
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool help(const Session &session)
{
    return openWebPage(WebAddresses::help(session));
}

} // namespace WebPages
