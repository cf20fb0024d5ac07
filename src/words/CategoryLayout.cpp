#include "words/CategoryLayout.h"

#include "core/util/CategoryNames.h"

#include <QtGlobal>

namespace CategoryLayout {

namespace {

constexpr int FlagLength = 10; // "Yes" / "No"
constexpr int AnnotationLength = 100;
constexpr int PictureNameLength = 100;

dbf::FieldSpec unicode(const char *name, int characters)
{
    // Widths are given in characters, and the file stores two bytes for each. So WordTextLength
    // 250 becomes a 500-byte field.
    return { QString::fromLatin1(name), 'W', 2 * characters };
}

dbf::FieldSpec text(const char *name, int bytes)
{
    return { QString::fromLatin1(name), 'C', bytes };
}

dbf::FieldSpec number(const char *name)
{
    return { QString::fromLatin1(name), 'I', 4 };
}

// Fields 1 to 21, shared by the category tables and the hot list. dBASE names hold ten letters
// at most, so the longer names are cut as dBASE tools cut them.
QList<dbf::FieldSpec> wordFields(char comparedType)
{
    return {
        number("WordNo"),
        number("AudioNo"),
        unicode("Primary", WordTextLength),
        unicode("Secondary", WordTextLength),
        unicode("Alternativ", WordTextLength),
        unicode("Example", WordTextLength),
        unicode("Banked", FlagLength),
        number("SpareNum"),
        text("SpareFlag", 1),
        number("Credits"),
        text("Annotation", AnnotationLength),
        unicode("PrimRecord", FlagLength),
        unicode("SecRecorde", FlagLength),
        unicode("PrimOrigin", WordTextLength),
        unicode("SecOrigina", WordTextLength),
        unicode("Custom", FlagLength),
        unicode("PrimChange", FlagLength),
        unicode("SecChanged", FlagLength),
        comparedType == 'W' ? unicode("Compared", FlagLength) : text("Compared", FlagLength),
        text("PrimAudio", PathLength),
        text("SecAudio", PathLength),
    };
}

QList<Category> makeCategories()
{
    // Row i describes category i + 1. The last four rows (custom1 to custom3 and hotlist) have no
    // stock audio, so their prefix is empty.
    const struct
    {
        const char *tag;
        Kind kind;
        const char *prefix;
    } rows[Count] = {
        { "gettingstarted", Kind::Word, "\\g" }, { "food", Kind::Word, "\\f" },
        { "body", Kind::Word, "\\b" },           { "misc 1", Kind::Word, "\\ma" },
        { "misc 2", Kind::Word, "\\mb" },        { "misc 3", Kind::Word, "\\mc" },
        { "countries", Kind::Word, "\\c" },      { "home", Kind::Word, "\\h" },
        { "numbers", Kind::Word, "\\n" },        { "thetime", Kind::Word, "\\t" },
        { "clothes", Kind::Word, "\\s" },        { "verbs", Kind::Word, "\\v" },
        { "verbsusage", Kind::Word, "\\u" },     { "firstphrases", Kind::Phrase, "\\p" },
        { "custom1", Kind::Word, "" },           { "custom2", Kind::Word, "" },
        { "custom3", Kind::Word, "" },           { "hotlist", Kind::Word, "" },
    };
    QList<Category> list;
    // Indexes are 1-based: i = 0 yields category 1, gettingstarted, whose default name is
    // CategoryNames::defaultName(1).
    for (int i = 0; i < Count; ++i)
        list.append({ i + 1, QString::fromLatin1(rows[i].tag), CategoryNames::defaultName(i + 1),
                      rows[i].kind, QString::fromLatin1(rows[i].prefix) });
    return list;
}

} // namespace

QString Category::audioFilePrefix() const
{
    // Drops one leading backslash, so `\ma` gives `ma`. An empty prefix stays empty.
    return audioPrefix.startsWith(QLatin1Char('\\')) ? audioPrefix.mid(1) : audioPrefix;
}

const QList<Category> &categories()
{
    // Built on the first call and kept for the life of the program, so callers can hold references
    // to its Category entries.
    static const QList<Category> list = makeCategories();
    return list;
}

const Category &byIndex(int index)
{
    // The check runs only in debug builds, so callers must keep the index in 1 to 18 themselves.
    Q_ASSERT(index >= 1 && index <= Count);
    return categories()[index - 1];
}

const Category *byTag(const QString &tag)
{
    for (const Category &category : categories()) {
        // Letter case is ignored, so "Food" from deleteAllTables finds the food category.
        if (category.tag.compare(tag, Qt::CaseInsensitive) == 0)
            return &category;
    }
    return nullptr;
}

QList<dbf::FieldSpec> categoryTable()
{
    QList<dbf::FieldSpec> fields = wordFields('W');
    // Fields 22 to 24 are spare C fields. They keep Image and ImageSet at positions 25 and 26,
    // where the Field enum expects them.
    fields << text("Spare22", FlagLength) << text("Spare23", FlagLength)
           << text("Spare24", FlagLength) << text("Image", PictureNameLength)
           << text("ImageSet", PictureNameLength);
    return fields;
}

QList<dbf::FieldSpec> hotListTable()
{
    QList<dbf::FieldSpec> fields = wordFields('C');
    // There are no spare fields here: the picture fields follow field 21 directly, at 22 and 23
    // (HotListImage and HotListImageSet).
    fields << text("Image", PictureNameLength) << text("ImageSet", PictureNameLength);
    return fields;
}

QList<dbf::FieldSpec> catsTable()
{
    QList<dbf::FieldSpec> fields;
    // One field per listed category, in index order, so field i belongs to category i. These field
    // names differ from the tags and fit dBASE's ten-letter limit.
    for (const char *name :
         { "GetStar", "Food", "body", "misc1", "misc2", "misc3", "countries", "home", "numbers",
           "time", "clothes", "verbs", "verbsUse", "FirstPhr", "Custom1", "Custom2", "Custom3" })
        fields << unicode(name, CatsFieldLength);
    return fields;
}

QString catsDefault(const Category &category, int record)
{
    switch (record) {
    case NamesRecord:
        return category.defaultName;
    case KindsRecord:
        // A word category stores an empty kind. Of the stock categories, only firstphrases (index
        // 14) stores PhraseKind.
        return category.kind == Kind::Phrase ? PhraseKind : QString();
    case PrefixesRecord:
        return category.audioPrefix;
    default:
        // Any record number other than 1, 2 or 3 gets an empty value.
        return {};
    }
}

QList<dbf::FieldSpec> removedWordsTable()
{
    return { unicode("PrimLang", 250), unicode("SecLang", 250), unicode("Altern", 100),
             unicode("Example", 100) };
}

QList<dbf::FieldSpec> importedListsTable()
{
    return { text("Name", 100), text("date", 30) };
}

QList<dbf::FieldSpec> notepadTable()
{
    return { unicode("Primary", 250), unicode("Secondary", 250), unicode("notepad", 250) };
}

} // namespace CategoryLayout
