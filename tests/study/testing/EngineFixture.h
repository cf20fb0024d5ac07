#pragma once

#include "audio/AudioSession.h"
#include "audio/ScriptedAudioBackend.h"
#include "core/session/ScriptedDialogs.h"
#include "study/testing/FakePauses.h"
#include "study/testing/TestEngine.h"
#include "study/testing/TestView.h"
#include "words/CategoryTable.h"

#include <QList>
#include <QMap>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

// A test window without widgets: it remembers what the engine set on each element and answers
// the test's messages from a script.
class FakeView : public TestView
{
public:
    struct Element
    {
        QString text;
        bool visible = true;
        bool enabled = true;
        QString tag;
        QString toolTip;
        QString accessibleName;
        bool locked = false;
        bool graphical = false;
    };
    struct Message
    {
        QString text;
        bool okOnly = false;
    };

    explicit FakeView(Session &session)
        : m_session(session)
    { }

    QMap<QString, Element> elements;
    QString defaultButton;
    QString focus;
    QList<Message> messages;
    QQueue<bool> answers; // Yes (true) or No to the questions, in order; No when none is left
    bool removalAnswer = true; // Continue
    int removalAsked = 0;
    QList<int> studyTime; // the session values handed to timekeeping
    QList<int> bankedRows;
    QList<int> hotListCounts;
    int mainWindowShown = 0;
    int unloaded = 0;
    int clockStopped = 0;

    void setText(const QString &e, const QString &text) override { elements[e].text = text; }
    QString text(const QString &e) const override { return elements.value(e).text; }
    void setVisible(const QString &e, bool visible) override { elements[e].visible = visible; }
    void setEnabled(const QString &e, bool enabled) override { elements[e].enabled = enabled; }
    void setDefault(const QString &e) override { defaultButton = e; }
    void setFocus(const QString &e) override { focus = e; }
    void setToolTip(const QString &e, const QString &text) override { elements[e].toolTip = text; }
    void setAccessibleName(const QString &e, const QString &text) override
    {
        elements[e].accessibleName = text;
    }
    void setTag(const QString &e, const QString &tag) override { elements[e].tag = tag; }
    QString tag(const QString &e) const override { return elements.value(e).tag; }
    void setLocked(const QString &e, bool locked) override { elements[e].locked = locked; }
    void setGeometryTwips(const QString &, int, int, int) override { }
    void setGraphicalStyle(const QString &e, bool graphical) override
    {
        elements[e].graphical = graphical;
    }
    void showPicture(const QString &, const QString &) override { }
    void repaint() override { }
    bool askTestMessage(const QString &text, bool okOnly) override;
    bool confirmRemoval(const QString &, const QString &, const QString &,
                        const QString &) override;
    void stopClock() override { ++clockStopped; }
    void noteActivity() override { }
    void addStudyTime(int sessionValue) override { studyTime << sessionValue; }
    void mainWindowBanked(int row) override { bankedRows << row; }
    void mainWindowHotList(int words) override { hotListCounts << words; }
    void showMainWindow() override { ++mainWindowShown; }
    void unloadWindow() override { ++unloaded; }

    QStringList messageTexts() const;

private:
    Session &m_session;
};

// One word of a test table.
struct WordRow
{
    QString primary;
    QString secondary;
    bool banked = false;
    int credits = 0;
    QString alternative;
    QString annotation;
    bool custom = false;
    QString primAudio;
    QString secAudio;
    QString image;
    QString imageSet;
    int audioNo = 0; // 0: the row number

    static WordRow of(const QString &primary, const QString &secondary)
    {
        WordRow row;
        row.primary = primary;
        row.secondary = secondary;
        return row;
    }
};

// A learner of Spanish with an English interface testing the food category, with the engine
// over a FakeView. Settings, the program folder and the learner's data live in the test's own
// folder (dir).
struct EngineFixture : AudioSession
{
    EngineFixture();

    // Writes the category table of `tag` (food by default).
    void writeTable(const QList<WordRow> &rows, const QString &tag = QStringLiteral("food"));
    // Rows "p1"/"s1" … with `count` words, none banked.
    static QList<WordRow> words(int count);
    QString tablePath(const QString &tag = QStringLiteral("food")) const;
    QList<CategoryTable::Word> tableWords(const QString &tag = QStringLiteral("food")) const;
    void writeHotList(const QList<WordRow> &rows, int firstWordNo = 1);

    // The window's part of a test: start, then answer each word as `answer` says until the
    // test ends or `rounds` rounds are done.
    using Answer = std::function<QString(const TestRun &run)>;
    void start();
    // Answers the word on screen and, with `moveOn`, goes to the next word or round.
    void answer(const QString &text, bool moveOn = true);
    void runTest(const Answer &answer, int rounds = 100);
    // The right answer to the word asked now.
    QString rightAnswer() const;

    ScriptedDialogs dialogs;
    ScopedAudioBackend audio;
    FakeView view;
    FakePauses pauses;
    TestEngine engine;
};
