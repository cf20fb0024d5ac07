#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One line of a vocabulary file: an English word or phrase and its translation.
struct SourceWord
{
    QString english;
    QString translation;
    QString alternative;
    QString example;
    QString annotation;
    QString picture; // an emoji that shows the word; empty for none
};

// A learning language as languages.tsv lists it.
struct SourceLanguage
{
    QString name; // folder form: "Spanish"
    bool installed = false;
    QString sizeMegabytes; // the package size the language manager shows; empty = none yet
};

// The first of `answers` (a word, its translation, its alternative) that `example` holds at the
// start of a word, letter case and a leading article aside ("Me gusta la manzana roja." holds
// "la manzana"); "" when it holds none.
QString answerInExample(const QStringList &answers, const QString &example);

// The texts the demo installation is built from, in the data folder of the source tree:
// vocabulary/<Language>/<tag>.tsv, texts/<Primary>.tsv, tips/<Primary>.txt,
// keyboard-letters/<Language>.txt, languages.tsv and help/<Primary>.html. Every reader throws
// BuildError naming the file when a file is missing or malformed, and naming the word when an
// example holds the word's answer in either direction (answerInExample).
class SourceData
{
public:
    explicit SourceData(const QString &folder);

    const QString &folder() const { return m_folder; }

    QList<SourceLanguage> languages() const;
    // Whether vocabulary/<language>/ exists.
    bool hasVocabulary(const QString &language) const;
    // The words of a category in file order; none when the language has no file for it.
    QList<SourceWord> words(const QString &language, const QString &tag) const;
    // Interface texts by id.
    QMap<int, QString> texts(const QString &primary) const;
    // One tip per non-empty line.
    QStringList tips(const QString &primary) const;
    // One character (or short text) per non-empty line; none when the file is missing.
    QStringList specialCharacters(const QString &language) const;
    QString helpPagePath(const QString &primary) const;
    // The sample word lists of a language, lists/<Language>/<name>.tsv, by name: rows of
    // english, translation, alternative and example. None when the language has no lists.
    QMap<QString, QList<QStringList>> sampleLists(const QString &language) const;

private:
    QString path(const QString &relative) const;

    QString m_folder;
};
