#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <optional>

struct Session;

// Word lists that the learner imports: comma-separated text files, spreadsheets (.xls and
// .xlsx) and ZIP lists (an archive holding one word table, as Consolidate writes them). Each
// reader turns a file into words, or says what is wrong with it; nothing here writes a table.
namespace WordLists {

// One word of a list, its texts trimmed.
struct ListWord
{
    QString primary;
    QString secondary;
    QString alternative;
    QString example;
    bool operator==(const ListWord &) const = default;
};

} // namespace WordLists
Q_DECLARE_TYPEINFO(WordLists::ListWord, Q_RELOCATABLE_TYPE);
namespace WordLists {

// A faulty record of a list: "Line 7" (a text file) or "Record 7" (a ZIP list), the fault
// ("2 commas", "Contains Quotes", "No word", "No translation"), the record's text.
struct LineError
{
    QString line;
    QString error;
    QString text;
    bool operator==(const LineError &) const = default;
};

enum class Fault {
    None,
    Commas, // records without exactly four fields: lineErrors, information commasInformation
    Quotes, // records with broken quoting: lineErrors, information quotesInformation
    Blanks, // words without their word or translation: lineErrors, information
            // blanksInformation
    Unreadable, // the file could not be read or is not a list of its kind: message
    Cancelled, // the read was stopped through its ReadControl
};

// Lets the window that asked for a read follow it and stop it from another thread. Readers look
// at it after every small piece of work (a few milliseconds at most), so a stop takes effect at
// once; a stopped reader returns Fault::Cancelled.
class ReadControl
{
public:
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    // How far the read has come, 0 to 1000.
    int progress() const { return m_progress.load(std::memory_order_relaxed); }
    void setProgress(int perMille) { m_progress.store(perMille, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled { false };
    std::atomic<int> m_progress { 0 };
};

struct ReadResult
{
    Fault fault = Fault::None;
    QList<ListWord> words;
    QList<LineError> lineErrors;
    QString message;
    // Spreadsheets: filled rows after the first row without a word in column A, or after the
    // last row read, that were not read.
    int rowsLeftOut = 0;

    bool ok() const { return fault == Fault::None; }
};

// The rows a spreadsheet gives at most, and the size a ZIP list's table may unpack to.
constexpr int MaxSpreadsheetRows = 5000;
constexpr qint64 MaxZipListBytes = 64LL * 1024 * 1024;
// The words a text or ZIP list may hold (a list is refused beyond them), and the error rows a
// faulty text file reports at most (reading stops there).
constexpr int MaxListWords = 50000;
constexpr int MaxLineErrors = 1000;
// The longest record of a text list that could still be imported: four words of 250 characters
// (a category's widest text), each in quotation marks with every character a doubled quotation
// mark, three commas, and room for blanks around the words. A longer record is refused as soon
// as the reader has passed this length.
constexpr int MaxRecordCharacters = 4096;
// What an empty column B of a spreadsheet row becomes.
inline const QString NoTranslation = QStringLiteral("NO TRANSLATION");

// The information texts shown under the error rows of a text file.
QString commasInformation();
QString quotesInformation();
QString blanksInformation();
// The message for a ZIP archive that holds no list.
QString invalidZipListMessage();

// Text of a list file: UTF-8 with or without byte order mark, UTF-16 with one, anything else
// (bytes that are not UTF-8) as Windows-1252. Empty when the bytes are no text: a NUL outside
// UTF-16, or a file that does not decode.
std::optional<QString> decodeText(const QByteArray &bytes);

// A comma-separated list: one word per record, four fields (primary, secondary, alternative,
// example). A field may be written in double quotation marks, and then holds commas, line breaks
// and doubled quotation marks; blanks around fields are dropped. Records end with CR LF, LF or
// CR. `fileName` names the file in messages. A field that begins with an apostrophe followed by
// "=", "+", "-", "@" (as WordListExport guards formulas) loses that apostrophe. The list is
// refused when a record is longer than MaxRecordCharacters or there are more than MaxListWords.
// A record whose word or translation is empty is refused with Fault::Blanks (once the counts
// and the quoting are right).
ReadResult readCsv(QByteArray bytes, const QString &fileName, ReadControl *control = nullptr);

// The first worksheet of an .xls or .xlsx workbook (which of the two by the file's content):
// columns A to D from row 1, up to the first row whose column A is empty or row 5000. An empty
// column B reads as NoTranslation; numbers read as the spreadsheet shows them ("12", "2.5").
ReadResult readSpreadsheet(const QString &path, ReadControl *control = nullptr);
ReadResult readXlsx(const QString &path, ReadControl *control = nullptr);
// An .xls workbook is read by the program `glossarion-xls-reader` in a child process, so that a
// damaged workbook can end that process but not the program; a reader that fails, sends a reply
// that is not well formed or takes longer than the timeout gives a message. A cancelled read ends
// the process.
ReadResult readXls(const QString &path, ReadControl *control = nullptr);

struct XlsReader
{
    QString program; // empty: glossarion-xls-reader beside the running program
    std::chrono::milliseconds timeout { 30000 };
};
void setXlsReader(const XlsReader &reader);
// The reader in use, its program named.
XlsReader xlsReader();

// A ZIP list opened with `password`: the archive's first table entry, read in a private
// temporary folder; fields 1 to 4 of every record. Records without a word or a translation
// are refused with Fault::Blanks.
ReadResult readZipList(const QString &path, const QString &password,
                       ReadControl *control = nullptr);

// Writes `words` as a ZIP list: a plain table of four W fields ("Primary", "secondary", "Alt",
// "Explain", each ZipListWidth characters or as wide as its longest text), packed as `entryName`
// into a new archive at `archivePath` protected with `password`. The table is built in a
// temporary folder; an earlier archive is replaced only by a complete one. Returns what went
// wrong, or "".
constexpr int ZipListWidth = 250;
QString writeZipList(const QString &archivePath, const QString &entryName,
                     const QList<ListWord> &words, const QString &password);

// Reads a list file by its extension (".csv", ".xls", ".xlsx", ".zip", letter case ignored).
ReadResult readFile(const QString &path, const Session &session);
// The same with the archive password of ZIP lists given, for a read on another thread.
ReadResult readFile(const QString &path, const QString &archivePassword,
                    ReadControl *control = nullptr);
// Whether readFile knows the extension of `path`.
bool knownExtension(const QString &path);

} // namespace WordLists
