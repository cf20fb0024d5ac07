/*
 * Merges one stock category's word lists across languages into a single numbering by English word.
 * The constructor reads each language's list in the given order, gives every English word it has
 * not yet seen the next audio number, and keeps each language's own list for words(). After all
 * lists are read it assigns picture names, which words() then returns together with the audio
 * numbers for any one language. Conflicting pictures for the same English word stop the build with
 * BuildError.
 */
#include "make-demo/CategoryWords.h"

#include "make-demo/BuildError.h"
#include "make-demo/Pictures.h"

#include <QSet>

CategoryWords::CategoryWords(const SourceData &data, const CategoryLayout::Category &category,
                             const QStringList &languages)
    : m_category(category)
{
    QSet<QString> pictureNames;
    for (const QString &language : languages) {
        const QList<SourceWord> words = data.words(language, category.tag);
        m_byLanguage.insert(language, words);
        for (const SourceWord &word : words) {
            // An English word already numbered, by an earlier language or earlier in this list,
            // keeps its first number; only its picture is reconciled.
            const auto known = m_numbers.constFind(word.english);
            if (known != m_numbers.constEnd()) {
                PrimaryWord &primary = m_primary[*known];
                // The first non-empty picture wins, later empty ones are ignored, and a second,
                // different picture throws.
                if (primary.picture.isEmpty() && !word.picture.isEmpty())
                    primary.picture = word.picture;
                else if (!word.picture.isEmpty() && word.picture != primary.picture)
                    throw BuildError(
                        QStringLiteral("\"%1\" in %2 has two pictures: %3 and %4")
                            .arg(word.english, category.tag, primary.picture, word.picture));
                continue;
            }
            PrimaryWord primary;
            // Numbers start at 1 while m_numbers stores the 0-based index, so the third new word
            // gets audioNo 3 at index 2.
            primary.audioNo = int(m_primary.size()) + 1;
            primary.english = word.english;
            primary.picture = word.picture;
            m_numbers.insert(word.english, int(m_primary.size()));
            m_primary << primary;
        }
    }
    // Picture names are unique within the category's archive.
    for (PrimaryWord &primary : m_primary) {
        if (primary.picture.isEmpty())
            continue;
        QString name = Pictures::nameOf(primary.english);
        // A word without a usable name, or whose name is already taken, falls back to the
        // category's audio prefix followed by its audio number, as its audio file is named.
        if (name.isEmpty() || pictureNames.contains(name))
            name = category.audioFilePrefix() + QString::number(primary.audioNo);
        pictureNames.insert(name);
        primary.pictureName = name;
    }
}

QList<CategoryWords::Word> CategoryWords::words(const QString &language) const
{
    QList<Word> list;
    for (const SourceWord &word : m_byLanguage.value(language)) {
        // Every word of a stored list was entered into m_numbers by the constructor, so this
        // lookup always finds its entry; a language that was never given yields an empty list.
        const PrimaryWord &primary = m_primary[m_numbers.value(word.english)];
        list.append({ primary.audioNo, primary.pictureName, word });
    }
    return list;
}
