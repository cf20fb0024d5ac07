#include "words/TableReplacement.h"

#include "core/dbf/DbfError.h"
#include "core/dbf/RollbackJournal.h"

#include <QByteArray>

#include <algorithm>

namespace {

// Runs `work`, reporting a failure of the temporary file under the target's name.
template<typename Work> void asTarget(const QString &target, const QString &temp, Work work)
{
    try {
        work();
    } catch (const dbf::Error &e) {
        if (e.file() == temp)
            throw dbf::Error(e.kind(), target, e.detail());
        throw;
    }
}

} // namespace

TableReplacement::TableReplacement(const QString &target)
    : m_target(target)
    , m_file(target)
{
    // A journal beside the target is acted on as opening the table would (the old bytes go back
    // when it is whole), so a copy never starts from half a change and no journal is left to be
    // replayed onto the new table at its next open.
    dbf::RollbackJournal::settle(target);
}

void TableReplacement::copyTarget()
{
    m_file.file().copyFrom(dbf::DbfFile(m_target, false));
}

void TableReplacement::write(const std::function<void(const QString &)> &work)
{
    asTarget(m_target, tempPath(), [&] { work(tempPath()); });
}

void TableReplacement::commit()
{
    m_file.commit();
}
