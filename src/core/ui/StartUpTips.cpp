/*
 * Walks the tips table for the tips window: the constructor places the table on the tip, text
 * reads the current record and next moves table and tip number on together.
 */
#include "core/ui/StartUpTips.h"

StartUpTips::StartUpTips(const QString &path, const dbf::DatabaseKey &key, int tipNumber)
    : m_table(path, dbf::OpenMode::ReadOnly, key)
    , m_tipNumber(tipNumber)
{
    if (m_tipNumber < 1 || m_tipNumber > m_table.recordCount())
        m_tipNumber = 1;
    m_table.go(m_tipNumber);
}

QString StartUpTips::text()
{
    if (m_table.eof() || m_table.fieldCount() < 2)
        return {};
    return m_table.field(2).text().trimmed();
}

void StartUpTips::next()
{
    m_table.skip();
    ++m_tipNumber;
    if (m_tipNumber > m_table.recordCount() - 1) {
        m_tipNumber = 2;
        m_table.first();
    }
}
