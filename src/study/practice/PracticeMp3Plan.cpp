/*
 * Reads and writes the practice MP3 settings, keeps track of the chosen range of words, and builds
 * the plan for an MP3. Stored settings are parsed as whole numbers, and out-of-range values fall
 * back to their defaults. build numbers the eligible words of a category from 1, keeps those
 * between start and finish, and finds each word's two clips through WordMedia and the speaker.
 * items, previewList and wordOfItem all use the same layout per word, so a change to one must be
 * matched in the others.
 */
#include "study/practice/PracticeMp3Plan.h"

#include "audio/WordVoice.h"
#include "core/session/Session.h"
#include "words/WordMedia.h"

#include <QFileInfo>

#include <algorithm>

namespace L = CategoryLayout;

namespace {

const QString One = QStringLiteral("1");
const QString Zero = QStringLiteral("0");

// The text is trimmed before parsing; for example, " 3 " gives 3, while "" or "x" gives nothing.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// For example, "9" with a range of 1 to 5 and a fallback of 2 gives 2, and so does "abc".
int inRange(const QString &text, int low, int high, int fallback)
{
    const std::optional<int> value = wholeNumber(text);
    return value && *value >= low && *value <= high ? *value : fallback;
}

} // namespace

// ---- settings

PracticeMp3Settings PracticeMp3Settings::read(const Session &session)
{
    const QString section = session.pairSubSection(QStringLiteral("MP3"));
    auto value = [&](const char *key, const QString &fallback) {
        return session.setting(section, QString::fromLatin1(key), fallback);
    };
    PracticeMp3Settings s;
    // PrimaryFirst is true for any value except "0", while IncludeBanked is true only for "1".
    s.primaryFirst = value("PrimaryFirst", One).trimmed() != Zero;
    s.includeBanked = value("IncludeBanked", Zero).trimmed() == One;
    s.gap = inRange(value("Gap", QString::number(DefaultGap)), MinGap, MaxGap, DefaultGap);
    s.lastCategory = inRange(value("LastCategory", Zero), 0, L::Count - 1, 0);
    s.copies = inRange(value("Copies", One), MinCopies, MaxCopies, MinCopies);
    s.fileLocation
        = value("FileLocation", session.userDataFolder + QStringLiteral("/Practice MP3")).trimmed();
    // A stored location that is blank after trimming falls back to the default folder.
    if (s.fileLocation.isEmpty())
        s.fileLocation = session.userDataFolder + QStringLiteral("/Practice MP3");
    // wordsWanted is read from the UserOptions section rather than the MP3 one. A value that is
    // not a number gives 50, and the result is at least 1. It is not written back by write().
    s.wordsWanted = std::max(
        1,
        wholeNumber(session.setting(session.pairSubSection(QStringLiteral("UserOptions")),
                                    QStringLiteral("WordsWanted"), QStringLiteral("50")))
            .value_or(50));
    return s;
}

void PracticeMp3Settings::write(Session &session) const
{
    // Written under "mp3": the settings store's sections are case-blind.
    const QString section = session.pairSubSection(QStringLiteral("mp3"));
    session.saveSetting(section, QStringLiteral("LastCategory"), QString::number(lastCategory));
    session.saveSetting(section, QStringLiteral("Gap"), QString::number(gap));
    session.saveSetting(section, QStringLiteral("FileLocation"), fileLocation);
    session.saveSetting(section, QStringLiteral("Copies"), QString::number(copies));
    session.saveSetting(section, QStringLiteral("IncludeBanked"), includeBanked ? One : Zero);
    session.saveSetting(section, QStringLiteral("PrimaryFirst"), primaryFirst ? One : Zero);
}

std::optional<int> PracticeMp3Settings::copiesFrom(const QString &text)
{
    const std::optional<int> value = wholeNumber(text);
    if (value && *value >= MinCopies && *value <= MaxCopies)
        return value;
    return std::nullopt;
}

// ---- range

void PracticeMp3Range::reset(int eligibleWords, int wordsWanted)
{
    eligible = std::max(0, eligibleWords);
    start = 1;
    // For example, with 30 eligible words and 50 wanted, finish becomes min(50, 30) = 30, which
    // reaches every word, so allWords is set. With 0 eligible words, finish is 0 and allWords is
    // left as it was.
    finish = allWords ? eligible : std::min(std::max(1, wordsWanted), eligible);
    if (eligible > 0 && finish >= eligible)
        allWords = true;
}

bool PracticeMp3Range::choose(int newStart, int newFinish)
{
    // For example, with 20 eligible words, choose(5, 3) and choose(1, 21) both return false and
    // leave the range unchanged.
    if (eligible == 0 || newStart < 1 || newFinish > eligible || newFinish < newStart)
        return false;
    start = newStart;
    finish = newFinish;
    // allWords is worked out again on each choice, so narrowing a full range clears it.
    allWords = finish - start + 1 >= eligible;
    return true;
}

void PracticeMp3Range::chooseAll()
{
    start = 1;
    finish = eligible;
    allWords = true;
}

// ---- plan

int PracticeMp3Plan::eligibleCount(const QList<CategoryTable::Word> &words, bool includeBanked)
{
    return int(std::count_if(words.begin(), words.end(), [&](const CategoryTable::Word &word) {
        return includeBanked || !word.banked;
    }));
}

PracticeMp3Plan PracticeMp3Plan::build(const Session &session, const L::Category &category,
                                       const QList<CategoryTable::Word> &words,
                                       const Options &options)
{
    PracticeMp3Plan plan;
    plan.m_options = options;
    const WordMedia::Side firstSide
        = options.primaryFirst ? WordMedia::Side::Primary : WordMedia::Side::Secondary;
    const WordMedia::Side secondSide
        = options.primaryFirst ? WordMedia::Side::Secondary : WordMedia::Side::Primary;

    const WordVoice::Speaker speaker(session);
    const QString firstLanguage
        = options.primaryFirst ? session.primaryLanguage : session.learningLanguage;
    const QString secondLanguage
        = options.primaryFirst ? session.learningLanguage : session.primaryLanguage;

    // number counts only eligible words, so it matches the range's numbering. The loop stops after
    // the word at finish.
    int number = 0;
    for (const CategoryTable::Word &record : words) {
        if (!options.includeBanked && record.banked)
            continue;
        ++number;
        if (number < options.start)
            continue;
        if (number > options.finish)
            break;
        Word word;
        word.number = number;
        word.first = options.primaryFirst ? record.primary : record.secondary;
        word.second = options.primaryFirst ? record.secondary : record.primary;
        // A clip that is missing is spoken by the synthetic voice where it can be.
        const WordMedia::Audio first = WordMedia::audio(session, category, record, firstSide);
        // A recording path is passed only when WordMedia reports it available. The result is kept
        // only if it is playable; otherwise firstClip stays empty, and items() leaves out both the
        // clip and its pause.
        const QString firstClip
            = speaker.sound(first.available ? first.path : QString(), firstLanguage, word.first);
        if (WordVoice::isPlayable(firstClip))
            word.firstClip = firstClip;
        // The second clip is kept even when it is not playable; such words are found by
        // wordsWithoutSound.
        word.secondClip
            = speaker.sound(WordMedia::audio(session, category, record, secondSide).path,
                            secondLanguage, word.second);
        plan.m_words << word;
    }
    return plan;
}

QList<PracticeMp3::Item> PracticeMp3Plan::items() const
{
    QList<PracticeMp3::Item> items;
    for (const Word &word : m_words) {
        if (!word.firstClip.isEmpty())
            items << PracticeMp3::Item::clip(word.firstClip)
                  << PracticeMp3::Item::silence(m_options.gap);
        items << PracticeMp3::Item::clip(word.secondClip) << PracticeMp3::Item::silence(1);
    }
    return items;
}

QStringList PracticeMp3Plan::previewList() const
{
    QStringList list;
    for (const Word &word : m_words) {
        if (!word.firstClip.isEmpty())
            list << word.firstClip;
        list << word.secondClip;
    }
    return list;
}

const PracticeMp3Plan::Word *PracticeMp3Plan::wordOfItem(int index) const
{
    int item = 0;
    for (const Word &word : m_words) {
        // A word with a first clip takes four items (clip, gap, clip, one second of silence), and
        // a word without one takes two. For example, with word A having a first clip and word B
        // not, indexes 0 to 3 give A, indexes 4 and 5 give B, and index 6 gives nullptr.
        item += word.firstClip.isEmpty() ? 2 : 4;
        if (index < item)
            return &word;
    }
    return nullptr;
}

namespace {

// Only the second clip decides whether a word has sound, because a missing first clip is simply
// left out of the sequence.
bool hasSound(const PracticeMp3Plan::Word &word)
{
    return WordVoice::isPlayable(word.secondClip);
}

} // namespace

QList<PracticeMp3Plan::Word> PracticeMp3Plan::wordsWithoutSound() const
{
    QList<Word> words;
    for (const Word &word : m_words)
        if (!hasSound(word))
            words << word;
    return words;
}

PracticeMp3Plan PracticeMp3Plan::withoutWordsWithoutSound() const
{
    PracticeMp3Plan plan;
    // The options are kept unchanged, and the remaining words keep their original numbers, so the
    // numbering can have gaps.
    plan.m_options = m_options;
    for (const Word &word : m_words)
        if (hasSound(word))
            plan.m_words << word;
    return plan;
}
