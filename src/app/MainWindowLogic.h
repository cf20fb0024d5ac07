#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

struct Session;

// The decisions of the main window that need no widgets: test types and their labels, the texts
// the window builds, whether a test may start, whether an automatic update check is due and
// which font shows Chinese text.
namespace MainWindowLogic {

inline const QString MultipleChoice = QStringLiteral("multiplechoice");
inline const QString HearWord = QStringLiteral("hearword");
inline const QString TypeAnswer = QStringLiteral("typeanswer");

// The test type a learning language starts with: "hearword" for Chinese, Greek and Arabic,
// "multiplechoice" for every other language.
QString defaultTestType(const QString &learningLanguage);
// The stored setting TestType as the window uses it: one of the three types; an empty or unknown
// value gives the language's default.
QString testTypeOf(const QString &learningLanguage, const QString &stored);
// lblTestType: "Multiple Choice", "Hear Word" or "Type Answer" in an English installation,
// texts 169, 131 and 295 in any other.
QString testTypeLabel(const Session &session, const QString &testType);

// "Glossarion " + primary + "-" + learning language title + " --- " + text 455.
QString windowTitle(const Session &session);
// The close button: "E&xit" in an English installation, text 111 in any other.
QString closeCaption(const Session &session);
// lblLanguage: the pair in test direction, e.g. "English-Spanish" or "Spanish-English"; both
// Chinese languages read "Chinese".
QString pairLabel(const Session &session);
// Whether the start-up tips are shown for this primary language (English, Croatian, Spanish).
bool tipsLanguage(const QString &primaryLanguage);

// ---- starting a test
struct Counts
{
    int words = 0;
    int banked = 0;
    bool readable = true; // false when the table could not be read
    int notBanked() const { return words - banked; }
    // Every word banked: the grid shows the tick.
    bool allBanked() const { return readable && words > 0 && words == banked; }
};

enum class TestStart {
    Go,
    NoCategoryChosen, // text 540
    NotFirstColumn, // text 203
    NoWords, // text 393
    AllBanked, // text 19
    Unreadable, // the table could not be read
};

// The check of a click that starts a test: `chosenCategory` is the window's chosen category
// (1-based, 0 for none), `column` the clicked column of the grid (0 for a button), `counts` the
// chosen category's row.
TestStart checkTestStart(int chosenCategory, int column, const Counts &counts);
// The message of a refusal (English literal or interface text); "" for Go and Unreadable.
QString refusalText(const Session &session, TestStart refusal);

// The column of the test window's choices: 3 for "hearword", 4 for the other types.
int choiceColumn(const QString &testType);

// ---- automatic update check
// Days between automatic checks from the machine value UpdateInterval: "7", "14", "21", "28" (or
// any other number of days from 5 on), the interval codes 0 to 3 (7, 14, 21, 28 days); nothing
// for "Never", code 4 or a value that is no interval. Empty counts as 7 days.
std::optional<int> updateIntervalDays(const QString &interval);
// Whether an automatic check is due today: checks are on unless Updates is "0", the interval is
// not "never", and at least the interval has passed since LastUpdate (an empty LastUpdate counts
// as today; one that is no date makes the check due).
bool updateCheckDue(const QString &updates, const QString &interval, const QString &lastUpdate,
                    const QDate &today);

// ---- Chinese font
// The font for Chinese text among font families able to show it: an "Arial Unicode" family
// first, then a "SimSun" family, else the first; "" when there is none.
QString chineseFontChoice(const QStringList &families);

// The four-line question before the learner's data are re-initialised.
QString reinitialiseQuestion(const Session &session);

} // namespace MainWindowLogic
