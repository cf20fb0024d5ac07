#pragma once

#include "core/dbf/DbfError.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace dbf {

// Several files of one folder replaced (or removed) as one change: after a crash at any moment
// the next open of the folder finds every one of them as it was before or every one as it is
// after, never a mix.
//
//     dbf::TableSetReplacement::finishInterrupted(folder); // as every opening of the folder does
//     dbf::TableSetReplacement change(folder);
//     const QString food = change.copy(folder + "/food.dbf"); // or replace(): an empty new file
//     { dbf::Table t(food, dbf::OpenMode::ReadWrite, key); … }
//     change.remove(folder + "/lsts.dbf");
//     change.commit();
//
// Each new file is written beside its target under a temporary name (".<name>.XXXXXX"). commit()
// flushes every new file and the folder, then writes and flushes a small record
// (".tables.change") naming every rename and removal; from that moment the change counts as made.
// Then the renames and removals, a flush of the folder, the record removed and the folder flushed
// again. finishInterrupted() completes a change whose whole record it finds and removes the new
// files of one that never reached its record, together with the temporary files that a cut-off
// rewrite of a single table leaves behind.
//
// A target's rollback journal (an interrupted change of its records) is acted on before the
// target is copied or replaced, exactly as opening the table would: a whole journal puts the old
// bytes back, anything else is removed. So a copy never starts from half a change, and no journal
// is left to be replayed onto the new table.
//
// Without commit() the new files are removed when the object goes. Failures throw dbf::Error
// naming the target (or the folder); a failure before the record is written leaves every target
// as it was.
class TableSetReplacement
{
public:
    explicit TableSetReplacement(const QString &folder);
    ~TableSetReplacement();
    TableSetReplacement(const TableSetReplacement &) = delete;
    TableSetReplacement &operator=(const TableSetReplacement &) = delete;

    const QString &folder() const { return m_folder; }

    // A new, empty file that replaces `target` (a file of the folder, named by its path or its
    // name) on commit(). Returns the new file's path, to be written by the caller (a table may be
    // created over it with Table::create()).
    QString replace(const QString &target);
    // The same, the new file starting as a copy of the target's bytes.
    QString copy(const QString &target);
    // `target` is removed by commit(), when it exists.
    void remove(const QString &target);

    // `error` told about its target when it is about one of the new files (a table written there
    // names the temporary file).
    Error aboutTarget(const Error &error) const;

    // Whether the change counts as made: its record was written. A commit() that fails after
    // that leaves the rest to the next opening of the folder.
    bool isMade() const { return m_committed && !m_entries.empty(); }

    // Whether nothing was asked for.
    bool isEmpty() const { return m_entries.empty(); }

    // Puts every new file in place and removes what was to be removed, as one change (above).
    void commit();

    // Opening a folder: finishes a change whose record lies in `folder`, or undoes one whose
    // record is not whole, and removes temporary files that no change will use. Every opening of
    // the learner's data folder (start-up, and before a restore, an import or a bulk operation)
    // calls this. Throws dbf::Error naming the folder when that cannot be done.
    static void finishInterrupted(const QString &folder);

    // ".tables.change" in `folder`.
    static QString recordPath(const QString &folder);
    // Whether `fileName` is one that finishInterrupted() removes as a leftover: a hidden
    // temporary copy of a table or of a ZIP list (".<name>.dbf.XXXXXX", ".<name>.zip.XXXXXX",
    // possibly with further such parts) or its journal.
    static bool isLeftover(const QString &fileName);

    // One rename or removal of a change, by file names inside the folder. `temporary` is empty
    // for a removal.
    struct Step
    {
        QString target;
        QString temporary;
        bool operator==(const Step &) const = default;
    };
    // The record's bytes, and back; parse() gives false for anything that is not a whole record
    // of plain file names.
    static QByteArray encode(const std::vector<Step> &steps);
    static bool parse(const QByteArray &record, std::vector<Step> &steps);

private:
    QString nameInFolder(const QString &target) const;
    QString newFile(const QString &target);

    QString m_folder;
    std::vector<Step> m_entries;
    bool m_committed = false;
};

} // namespace dbf
