#pragma once

#include "app/MenuFixture.h"
#include "audio/ScriptedAudioBackend.h"
#include "support/WindowChild.h"
#include "words/CategoryTable.h"
#include "words/ui/frmManageWords.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

// The word management window over a Spanish learner with 18 empty category tables, three
// special characters, scripted dialogs, the scripted audio player and a disk with room to spare.
class ManageWordsTest : public ::testing::Test
{
protected:
    ManageWordsTest();
    ~ManageWordsTest() override;

    // Opens the window and chooses category `index` of the box (0 = "Select Category").
    frmManageWords &open(int index = 0);
    void choose(int index);

    template<typename T> T *control(const QString &name) const { return child<T>(*window, name); }
    QLineEdit *box(int index) const;
    // Types into a box as the learner does; `replace` first empties it with Backspace.
    void type(int boxIndex, const QString &text, bool replace = false);
    void click(const QString &button);
    // The visible grid's row whose primary text is `primary`; -1 when none.
    int rowOf(const QString &primary) const;
    void clickRow(int row);
    void clickWord(const QString &primary) { clickRow(rowOf(primary)); }
    // Primary texts of the grid rows that are not hidden, top to bottom.
    QStringList visiblePrimaries() const;

    // A learner's word appended to category `tag`, with the recordings given by path.
    CategoryTable::Added addWord(const QString &tag, const QString &primary,
                                 const QString &secondary, const QString &primaryRecording = {},
                                 const QString &secondaryRecording = {});
    // A learner's word copied into a new hot list, naming the recordings given by path, as a
    // test copies it.
    void writeHotListCopy(const QString &primary, const QString &secondary,
                          const QString &primaryRecording, const QString &secondaryRecording = {});
    QList<CategoryTable::Word> words(const QString &tag) const;
    std::optional<CategoryTable::Word> word(const QString &tag, const QString &primary) const;
    // userDataFolder/audio/<tag>/<name>
    QString recording(const QString &tag, const QString &name) const;

    QStringList shownTexts() const { return fx.dialogs.texts(); }

    MenuFixture fx;
    Session &session;
    ScopedAudioBackend audio;
    AudioPlayer ownPlayer; // the playback line of the window's mixer
    bool soundOutput = true;
    qint64 freeBytes = qint64(1) << 33;
    QString mixerServer;
    int mainWindowShown = 0;
    std::unique_ptr<frmManageWords> window;
};
