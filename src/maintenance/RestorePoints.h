#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct Session;

// The learner's restore points: named, dated copies of every table of the data folder (but the
// timekeeping table) for the current language pair, each one password-protected ZIP archive
// <n>.gsb in userDataFolder/backups, listed in the encrypted index table bks.dbf there.
//
//     RestorePoints points(session);
//     points.ensureIndex();
//     const RestorePoints::Outcome made = points.create(name, QDate::currentDate(), progress);
//     if (!made.ok) report(made.error);
//
// Nothing is left half done: an archive replaces the old one only once it is completely written
// and its record is dated afterwards. A point carries a marker (MarkerEntry) naming its language
// pair. A restore takes only what is this pair's restore point: every table is unpacked beside the
// one it replaces, counting what it unpacks to (no table larger than maxTableBytes(), nor than its
// own header says), and must open with the installation's key, read to the end and have the
// layout of the table it replaces; the marker must name this pair, or, in a point made before
// points carried it, the stock words must be those of this pair's tables. Only then do the tables
// replace theirs, as one change of the data folder (dbf::TableSetReplacement): a crash leaves the
// old tables or the restored ones. A refused point names why and changes nothing. Failures are
// reported in Outcome::error, never thrown.
class RestorePoints
{
public:
    // The fields of bks.dbf.
    enum Field { Date = 1, Descript = 2, FileName = 3, Spare1 = 4 };
    static constexpr int NameBytes = 65; // width of Descript
    static constexpr auto IndexFile = "bks.dbf";
    static constexpr auto ArchiveSuffix = ".gsb";
    // The entry that names the point's language pair (an INI text: Primary=, Learning=).
    static constexpr auto MarkerEntry = "restore-point.ini";
    // The most words a learner's table holds; the size limit of a restored table follows from it.
    static constexpr int MaxWords = 50000;

    struct Point
    {
        int record = 0; // in bks.dbf
        QString date;
        QString name;
        QString fileName;
    };

    struct Outcome
    {
        bool ok = true;
        QString error; // what failed, for the learner
        QString fileName; // the archive written (create, overwrite)
        // A failed restore that could not put every replaced table back (error says where
        // they are kept); otherwise a failure leaves the data folder as it was.
        bool tablesChanged = false;
    };

    // Called while tables are copied and the archive is written, with the work done so far out
    // of the whole (copying each table counts one, writing the archive as many as there are
    // tables): lets a window move its progress bar and repaint.
    using Progress = std::function<void(int done, int total)>;

    explicit RestorePoints(const Session &session);

    // userDataFolder/backups.
    QString folder() const;
    QString indexPath() const;
    QString archivePath(const QString &fileName) const;

    // Creates the backups folder and an empty bks.dbf when the table is missing. Throws
    // dbf::Error when the table cannot be created.
    void ensureIndex() const;
    // The records of bks.dbf in table order. Throws dbf::Error.
    QList<Point> list() const;
    // The record whose trimmed name equals `name` exactly (letter case counts).
    std::optional<Point> find(const QString &name) const;
    // The smallest n from 1 up for which n.gsb does not exist.
    QString nextArchiveName() const;

    // The longest beginning of `text` that the name field holds once stored (65 bytes of
    // UTF-8, never half a character).
    static QString fitName(const QString &text);
    // The date as the index table stores it: the system's short date form.
    static QString dateText(const QDate &date);

    // A new restore point: makes rem.dbf and lsts.dbf when missing, packs the tables into the
    // next free archive and appends its record.
    Outcome create(const QString &name, const QDate &today, const Progress &progress = {}) const;
    // Writes the point of `record` anew into its archive, then dates the record.
    Outcome overwrite(int record, const QDate &today, const Progress &progress = {}) const;
    // Returns the data folder's tables to those of the point of `record`.
    Outcome restore(int record) const;
    // Returns the data folder's tables to those of an archive (the reader of restore()).
    Outcome restoreArchive(const QString &archivePath) const;
    // The most bytes a table of a restore point may unpack to: a category table (or the hot
    // list, whichever is larger) with MaxWords words.
    static qint64 maxTableBytes();
    // The marker's text, and back (false when it is not a marker naming both languages).
    static QByteArray markerText(const QString &primary, const QString &learning);
    static bool parseMarker(const QByteArray &text, QString &primary, QString &learning);

    // Deletes the record (the table is packed) and its archive file.
    Outcome remove(int record) const;

private:
    std::optional<Point> point(int record) const;
    Outcome pack(const QString &archivePath, const Progress &progress) const;

    // The session is read at each call: the folders, the key and the password are those of the
    // moment.
    const Session &m_session;
};
