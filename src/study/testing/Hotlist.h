#pragma once

#include <QString>

struct Session;

// The learner's hot list (hotlist.dbf in the data folder) as the tests fill it: a word on screen
// is copied there with its primary-language side in Primary whatever the test direction.
namespace Hotlist {

// A word as it goes onto the hot list, its two sides by language.
struct Word
{
    int audioNo = 0;
    QString primary;
    QString secondary;
    QString alternative;
    QString example;
    QString annotation;
    bool custom = false;
    QString primaryAudio; // the word's primary-language recording (a full path)
    QString secondaryAudio;
    QString image;
    QString imageSet;
};

QString path(const Session &session);

// True when a record's Primary, trimmed, equals `primary` with letter case ignored. False when
// there is no hot list. Throws dbf::Error when the table cannot be read.
bool isHotlisted(const Session &session, const QString &primary);

struct Added
{
    enum Outcome {
        Done,
        Missing, // there is no hot list: nothing added
        AlreadyThere, // a record's Secondary is one of the word's two texts: nothing added
    };
    Outcome outcome = Missing;
    int wordNumber = 0; // WordNo of the new record
    int words = 0; // records of the hot list afterwards
};

// Appends `word`, numbered one after the WordNo of the last record (1 for an empty list), unless
// a record's Secondary (trimmed) equals `sourceWord` or `targetWord` exactly. Throws dbf::Error
// when the table cannot be read or written.
Added add(const Session &session, const Word &word, const QString &sourceWord,
          const QString &targetWord);

} // namespace Hotlist
