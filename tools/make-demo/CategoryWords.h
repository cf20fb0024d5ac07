#pragma once

#include "make-demo/SourceData.h"
#include "words/CategoryLayout.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The stock words of one category in every learning language. The primary-language recordings
// and the pictures are shared by all language modules (audio/English/<tag>/f12.mp3 serves the
// Spanish and the French table alike), so each English word gets one audio number and one picture
// name for all languages: numbers follow the first language's file order, words that only a later
// language has are numbered on after them.
class CategoryWords
{
public:
    struct Word
    {
        int audioNo = 0;
        QString pictureName; // empty when the word has no picture
        SourceWord source;
    };

    // The primary-language side: one entry per English word of the category.
    struct PrimaryWord
    {
        int audioNo = 0;
        QString english;
        QString pictureName;
        QString picture; // the emoji
    };

    CategoryWords(const SourceData &data, const CategoryLayout::Category &category,
                  const QStringList &languages);

    const CategoryLayout::Category &category() const { return m_category; }
    // The words of a language in its file order, numbered.
    QList<Word> words(const QString &language) const;
    // Every English word of the category in number order.
    const QList<PrimaryWord> &primaryWords() const { return m_primary; }

private:
    CategoryLayout::Category m_category;
    QHash<QString, QList<SourceWord>> m_byLanguage;
    QHash<QString, int> m_numbers; // English word → index in m_primary
    QList<PrimaryWord> m_primary;
};
