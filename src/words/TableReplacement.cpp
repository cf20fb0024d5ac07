#include "words/TableReplacement.h"

#include "core/dbf/DbfError.h"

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
{ }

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
