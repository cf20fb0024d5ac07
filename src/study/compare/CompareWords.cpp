/*
 * Builds the compare window's word rows and counts, and steps a recording or playback session over
 * those rows. rows() pairs each table word with a reference sound (its own audio, else the
 * synthetic voice through WordVoice::Speaker) and the path of the learner's recording, named by
 * recordingNames. countAll reads the Compared column of every listed category table. writeCount
 * stores one category's count in the single record of the count table, creating that table first
 * when it is missing. CompareSteps keeps the rows, a 1-based current word and a mode: recording
 * moves one word per recorded(), while playback alternates reference and own slots through
 * nextSlot().
 */
#include "study/compare/CompareWords.h"

#include "audio/AudioPaths.h"
#include "audio/WordVoice.h"
#include "core/dbf/DbfError.h"
#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "core/util/CaseBlindPath.h"
#include "words/TableReplacement.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace L = CategoryLayout;

namespace CompareWords {

WordMedia::Side saidSide(const Session &session)
{
    // When the primary word is shown first, the learner says the secondary word, and the other way
    // round.
    return session.primaryFirst ? WordMedia::Side::Secondary : WordMedia::Side::Primary;
}

QStringList recordingNames(const QList<CategoryTable::Word> &words)
{
    QStringList names;
    names.reserve(words.size());
    // Counts how often each text key has been named so far, so that repeated texts get a numbered
    // suffix.
    QHash<QString, int> seen;
    // Index-aligned with words: own.at(i) tells whether word i has its audio number to itself.
    const QList<bool> own = WordMedia::ownAudioNumbers(words);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const CategoryTable::Word &word = words.at(i);
        if (own.at(i)) {
            names << QString::number(word.audioNo);
            continue;
        }
        // The 0x1f separator keeps pairs such as "ab"+"c" and "a"+"bc" from giving the same bytes
        // and so the same key.
        const QByteArray texts = (word.primary + QChar(0x1f) + word.secondary).toUtf8();
        // Only the first 16 hex digits of the SHA-256 digest form the key, so two words with
        // identical texts always share a key and are told apart only by their occurrence.
        const QString key = QString::fromLatin1(
            QCryptographicHash::hash(texts, QCryptographicHash::Sha256).toHex().left(16));
        // The first word with a key gets 1 and no suffix; the third word with the same texts gets
        // 3 and the name "0-<key>-3".
        const int occurrence = ++seen[key];
        names << QStringLiteral("0-") + key
                + (occurrence > 1 ? QStringLiteral("-%1").arg(occurrence) : QString());
    }
    return names;
}

QList<Row> rows(const Session &session, const L::Category &category,
                const QList<CategoryTable::Word> &words)
{
    const WordMedia::Side side = saidSide(session);
    const bool secondSaid = side == WordMedia::Side::Secondary;
    QList<Row> result;
    result.reserve(words.size());
    // names follows the order of words, so names.at(i) is the recording of word i.
    const QStringList names = recordingNames(words);
    const WordVoice::Speaker speaker(session);
    // Matches saidSide: the learning language when the secondary word is said, otherwise the
    // primary language.
    const QString saidLanguage = secondSaid ? session.learningLanguage : session.primaryLanguage;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const CategoryTable::Word &word = words.at(i);
        Row row;
        row.recordNumber = word.recordNumber;
        row.audioNo = word.audioNo;
        row.said = secondSaid ? word.secondary : word.primary;
        row.other = secondSaid ? word.primary : word.secondary;
        row.compared = word.compared;
        // A word without its recording is compared with the synthetic voice.
        const WordMedia::Audio audio = WordMedia::audio(session, category, word, side);
        // An empty path asks the speaker for the synthetic voice's sound of the said word in the
        // said language.
        row.reference
            = speaker.sound(audio.available ? audio.path : QString(), saidLanguage, row.said);
        row.own = AudioPaths::compareRecording(session, category.tag, names.at(i));
        result.append(row);
    }
    return result;
}

Counts countAll(const Session &session)
{
    Counts counts;
    // Categories are taken by 1-based index, so counts.categories[0] belongs to index 1 and to
    // combo position 0.
    for (int index = 1; index <= L::ListedCount; ++index) {
        const CategoryTable table(session, L::byIndex(index).tag);
        int count = 0;
        try {
            // A missing table is reported but still counts 0, so the category keeps its place in
            // the list.
            if (!table.exists()) {
                counts.problems << table.path() + QStringLiteral(" is Missing, Unable to continue");
            } else {
                dbf::Table file(table.path(), dbf::OpenMode::ReadOnly, session.databaseKey);
                // The Compared column must exist before columnText reads it; a table with fewer
                // fields is reported as damaged.
                if (file.fieldCount() < L::Compared)
                    throw dbf::Error(dbf::ErrorKind::Corrupt, table.path(),
                                     QStringLiteral("the table has too few fields"));
                const QStringList flags = file.columnText(L::Compared);
                // Only a value that equals L::Yes once trimmed counts; blanks or any other text
                // count as not recorded.
                count = int(std::count_if(flags.begin(), flags.end(), [](const QString &flag) {
                    return flag.trimmed() == L::Yes;
                }));
            }
        } catch (const dbf::Error &e) {
            // The category's count stays 0 and the loop goes on with the next table.
            counts.problems << e.message();
        }
        // Appended after each table, counted or not, so the entries line up with positions 0 …
        // ListedCount - 1.
        counts.categories.append(count);
        counts.total += count;
    }
    return counts;
}

QString countTablePath(const Session &session)
{
    // Looks up uwr.dbf in the user data folder without regard to the case of the file name.
    return CaseBlindPath::resolve(session.userDataFolder, QStringLiteral("uwr.dbf"));
}

QList<dbf::FieldSpec> countTableFields()
{
    QList<dbf::FieldSpec> fields;
    for (int index = 1; index <= L::ListedCount; ++index)
        fields.append({ QStringLiteral("Cat%1").arg(index), 'I', 4, 0 });
    return fields;
}

void writeCount(const Session &session, int position, int count)
{
    // A position outside 0 … ListedCount - 1 is ignored without writing anything.
    if (position < 0 || position >= L::ListedCount)
        return;
    const QString path = countTablePath(session);
    if (!QFileInfo::exists(path)) {
        // The table is built at the temporary path TableReplacement hands out and then committed
        // to path.
        TableReplacement replacement(path);
        replacement.write([&](const QString &temp) {
            dbf::Table created = dbf::Table::create(temp, countTableFields(), session.databaseKey);
            // One empty record is appended at once, so the table holds its single count record
            // from the start.
            created.appendStart();
            created.append();
            created.close();
        });
        replacement.commit();
    }
    dbf::Table table(path, dbf::OpenMode::ReadWrite, session.databaseKey);
    // A table with only `position` fields or fewer cannot hold this category's field, so it is
    // reported as damaged.
    if (table.fieldCount() <= position)
        throw dbf::Error(dbf::ErrorKind::Corrupt, path,
                         QStringLiteral("the table has too few fields"));
    // An existing table without records gets its one record before the count is written.
    if (!table.first()) {
        table.appendStart();
        table.append();
    }
    // The field number is position + 1: position 3 writes field 4, which countTableFields named
    // Cat4 when fields count from 1.
    table.field(position + 1).assignNumber(count);
    table.close();
}

} // namespace CompareWords

CompareSteps::CompareSteps(QList<CompareWords::Row> rows)
    : m_rows(std::move(rows))
{ }

void CompareSteps::setRows(QList<CompareWords::Row> rows)
{
    m_rows = std::move(rows);
    // New rows send the session back to Idle at word 1, so no index into the old rows is carried
    // over.
    stop();
}

int CompareSteps::recordedCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [](const CompareWords::Row &row) { return row.compared; }));
}

int CompareSteps::firstWord(int startWord) const
{
    // A start of 0 or beyond the last word falls back to 1; with no rows every start gives 1, and
    // pastEnd() is then already true.
    return startWord >= 1 && startWord <= wordCount() ? startWord : 1;
}

void CompareSteps::startRecording(int startWord)
{
    m_mode = Mode::Recording;
    m_current = firstWord(startWord);
    m_ownNext = false;
}

bool CompareSteps::recorded()
{
    // Outside a recording session, or once past the last word, nothing is marked and nothing
    // moves.
    if (m_mode != Mode::Recording || pastEnd())
        return false;
    CompareWords::Row &row = m_rows[m_current - 1];
    // A word that was already marked returns false, so the caller's count does not grow a second
    // time when it is recorded again.
    const bool added = !row.compared;
    row.compared = true;
    ++m_current;
    return added;
}

void CompareSteps::startPlayback(int startWord)
{
    m_mode = Mode::Playing;
    m_current = firstWord(startWord);
    m_ownNext = false;
}

CompareSteps::Slot CompareSteps::nextSlot()
{
    Slot slot;
    if (m_mode != Mode::Playing || pastEnd()) {
        slot.ended = true;
        return slot;
    }
    slot.row = m_current;
    slot.own = m_ownNext;
    slot.path = m_ownNext ? current().own : current().reference;
    // The session moves on only after the own slot, so the slots run (1, reference), (1, own), (2,
    // reference) …
    if (m_ownNext)
        ++m_current;
    // The flag flips on every slot, which makes the reference and own slots alternate.
    m_ownNext = !m_ownNext;
    return slot;
}

void CompareSteps::stop()
{
    // Back to Idle at word 1 with the reference slot next, as if no session had run.
    m_mode = Mode::Idle;
    m_ownNext = false;
    m_current = 1;
}

void CompareSteps::clearMarks()
{
    // Only the marks held in memory are cleared; the table and the recording files are not touched
    // here.
    for (CompareWords::Row &row : m_rows)
        row.compared = false;
}
