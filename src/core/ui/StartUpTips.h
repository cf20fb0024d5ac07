#pragma once

#include "core/dbf/Table.h"

#include <QString>

// The start-up tips of the tips table (record n = tip n, field 2 = its text), kept open while
// the tips window shows them.
//
// The tip number that is remembered between runs is not always the number of the record shown:
// once Next Tip has gone past the next-to-last tip, the tip number restarts at 2 while the table
// returns to its first record, and from then on runs one ahead of the record.
class StartUpTips
{
public:
    // Opens the table read-only and moves to tip `tipNumber`; a number outside the table starts
    // from the first tip. Throws dbf::Error when the table cannot be read.
    StartUpTips(const QString &path, const dbf::DatabaseKey &key, int tipNumber);

    // The text of the current record, "" when the table is empty.
    QString text();
    // Next Tip: the next record and the next tip number; past the next-to-last tip the tip
    // number becomes 2 and the table returns to its first record.
    void next();

    int tipNumber() const { return m_tipNumber; }
    int recordNumber() const { return m_table.recordNumber(); }
    int recordCount() const { return m_table.recordCount(); }

private:
    dbf::Table m_table;
    int m_tipNumber = 1;
};
