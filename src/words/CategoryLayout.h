#pragma once

#include "core/dbf/DbfHeader.h"

#include <QList>
#include <QString>

// The eighteen categories of a learning language and the layouts of the tables that hold their
// words: the category tables, the hot list, cats.dbf and the small companion tables of the
// learner's data folder. Plain data; the operations on these tables live beside it.
//
// Widths of Unicode (W) fields are given here in characters; such a field takes two bytes per
// character in the file.
namespace CategoryLayout {

enum class Kind { Word, Phrase };

constexpr int Count = 18;
// Categories 1 to 17 are listed in cats.dbf; 1 to 14 come with words, audio and pictures;
// 15 to 17 are the learner's own lists; 18 is the hot list.
constexpr int ListedCount = 17;
constexpr int LastStock = 14;
constexpr int FirstCustom = 15;
constexpr int HotList = 18;
// The interface text that names the hot list (it has no default name of its own).
constexpr int HotListTextId = 135;

struct Category
{
    int index = 0; // 1-based, the order of the main window's buttons and of cats.dbf's fields
    QString tag; // the table's file name without ".dbf", lower case
    QString defaultName; // cats.dbf record 1; empty for the hot list
    Kind kind = Kind::Word; // cats.dbf record 2
    QString audioPrefix; // cats.dbf record 3, e.g. "\f"; empty without stock audio

    bool isStock() const { return index >= 1 && index <= LastStock; }
    QString fileName() const { return tag + QStringLiteral(".dbf"); }
    // The prefix as stock audio file names use it: "f" for food (f12.mp3).
    QString audioFilePrefix() const;
};

// All eighteen, in index order.
const QList<Category> &categories();
// The category of a 1-based index; the index must lie in 1 … 18.
const Category &byIndex(int index);
// The category of a tag, letter case ignored; nullptr for any other text.
const Category *byTag(const QString &tag);

// ---- category tables (tag + ".dbf"), fields by position
enum Field {
    WordNo = 1,
    AudioNo,
    Primary,
    Secondary,
    Alternative,
    Example,
    Banked,
    SpareNum,
    SpareFlag,
    Credits,
    Annotation,
    PrimRecorded,
    SecRecorded,
    PrimOriginal,
    SecOriginal,
    Custom,
    PrimChanged,
    SecChanged,
    Compared,
    PrimAudio,
    SecAudio,
    Image = 25,
    ImageSet = 26,
};
constexpr int CategoryFieldCount = 26;

// Word texts hold up to this many characters, paths of the learner's recordings this many bytes.
constexpr int WordTextLength = 250;
constexpr int PathLength = 255;

QList<dbf::FieldSpec> categoryTable();

// ---- the hot list (hotlist.dbf): fields 1 to 21 of a category table, field 19 single-byte,
// then the picture fields
constexpr int HotListImage = 22;
constexpr int HotListImageSet = 23;
constexpr int HotListFieldCount = 23;

QList<dbf::FieldSpec> hotListTable();

// ---- cats.dbf: one W field per listed category, three records
enum CatsRecord {
    NamesRecord = 1,
    KindsRecord = 2,
    PrefixesRecord = 3,
};
constexpr int CatsRecordCount = 3;
constexpr int CatsFieldLength = 40;
// The kind value of a phrase category; a word category's is empty.
inline const QString PhraseKind = QStringLiteral("p");

QList<dbf::FieldSpec> catsTable();
// The value that a new cats.dbf holds for the category in record 1, 2 or 3.
QString catsDefault(const Category &category, int record);

// ---- companion tables of the learner's data folder
QList<dbf::FieldSpec> removedWordsTable(); // rem.dbf
QList<dbf::FieldSpec> importedListsTable(); // lsts.dbf
QList<dbf::FieldSpec> notepadTable(); // np.dbf, a plain table

inline const QString CatsFile = QStringLiteral("cats.dbf");
inline const QString HotListFile = QStringLiteral("hotlist.dbf");
inline const QString RemovedWordsFile = QStringLiteral("rem.dbf");
inline const QString ImportedListsFile = QStringLiteral("lsts.dbf");
inline const QString NotepadFile = QStringLiteral("np.dbf");

// Flag values of the W flag fields.
inline const QString Yes = QStringLiteral("Yes");
inline const QString No = QStringLiteral("No");

} // namespace CategoryLayout
