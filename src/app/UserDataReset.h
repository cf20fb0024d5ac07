#pragma once

#include <QString>
#include <QStringList>

struct Session;

// Re-initialising the learner's data of the current language pair: every category table is
// replaced by the language module's master copy (programFolder/<language>/db), the learner's
// recordings (the data folder's audio folder) and the companion tables tk.dbf, rem.dbf, cats.dbf
// and lsts.dbf are deleted, the test type goes back to "multiplechoice" and Initialised is set so
// that the next start begins timekeeping afresh.
//
// The masters are first copied into a folder beside the data and only then moved over the
// learner's tables, one rename each, so a missing or unreadable master, a full disk or a folder
// without write permission stops the reset before anything of the learner's is touched. Nothing
// is deleted unless every table was replaced.
namespace UserDataReset {

struct Result
{
    bool done = false;
    // Why the reset stopped, for the learner; "" when it was done.
    QString problem;
    // The file names moved into the data folder.
    QStringList replaced;
};

Result run(Session &session);

} // namespace UserDataReset
