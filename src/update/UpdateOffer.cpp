/*
 * Builds the texts shown by the update check window.
 */
#include "update/UpdateOffer.h"

namespace UpdateOffer {

QString offerText(const ProgramVersion &running, const QString &version)
{
    return QStringLiteral("You are using %1.  Version %2 is now available.\n"
                          "Would you like to update to the new version?")
        .arg(running.text(), version);
}

QString progressFrame(int counter)
{
    static const char *const frames[] = { ">", ">>", ">>>", ">>>>", ">>>>", "" };
    // The double modulo keeps the index in 0 … 5 even for negative counters: -1 gives 5, the empty
    // frame, and 7 gives 1, ">>".
    return QString::fromLatin1(frames[((counter % 6) + 6) % 6]);
}

} // namespace UpdateOffer
