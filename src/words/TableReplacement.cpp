#include "words/TableReplacement.h"

#include "core/dbf/DbfError.h"
#include "core/dbf/RollbackJournal.h"

#include <QByteArray>
#include <QFileInfo>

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
    if (QFileInfo(target).isFile())
        dbf::RollbackJournal::recover(target);
    else
        dbf::RollbackJournal::discard(target);
}

void TableReplacement::copyTarget()
{
    const dbf::DbfFile source(m_target, false);
    constexpr std::int64_t Chunk = 1 << 20;
    QByteArray buffer(Chunk, Qt::Uninitialized);
    const std::int64_t size = source.size();
    for (std::int64_t offset = 0; offset < size; offset += Chunk) {
        const std::int64_t length = std::min(Chunk, size - offset);
        source.readAt(offset, buffer.data(), length);
        m_file.file().writeAt(offset, buffer.constData(), length);
    }
}

void TableReplacement::write(const std::function<void(const QString &)> &work)
{
    asTarget(m_target, tempPath(), [&] { work(tempPath()); });
}

void TableReplacement::commit()
{
    m_file.commit();
}
