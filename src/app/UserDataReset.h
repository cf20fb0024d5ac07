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
// The masters are first copied beside the learner's tables; then they replace the tables and the
// companion tables are removed as one change of the folder (dbf::TableSetReplacement), so a
// missing or unreadable master, a full disk, a folder without write permission or a crash leaves
// every table as it was or every one reset. The recordings are deleted only once it is done.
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
