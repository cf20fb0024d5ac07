#pragma once

#include "core/dbf/DbfFile.h"

#include <QString>

#include <functional>

// A table file written beside `target` under a temporary name and renamed over it by commit(),
// so that the target is always either the old table or the complete new one: a failure or a
// crash half-way through a rewrite never leaves half a table behind. Without commit() the
// temporary file is removed.
//
//     TableReplacement replacement(path);
//     replacement.copyTarget();
//     replacement.write([&](const QString &temp) {
//         dbf::Table t(temp, dbf::OpenMode::ReadWrite, key); …   // or dbf::Table::create(temp, …)
//     });
//     replacement.commit();
//
// A journal of an interrupted change beside the target is acted on first, as opening the table
// would. Failures throw dbf::Error naming the target, also those of the temporary file.
class TableReplacement
{
public:
    explicit TableReplacement(const QString &target);

    const QString &tempPath() const { return m_file.tempPath(); }

    // Fills the temporary file with a copy of the target's bytes.
    void copyTarget();
    // Runs `work` on the temporary file's path; a dbf::Error about that file is passed on as
    // one about the target.
    void write(const std::function<void(const QString &tempPath)> &work);
    // Flushes the temporary file to disk and renames it over the target.
    void commit();

private:
    QString m_target;
    dbf::ReplacementFile m_file;
};
