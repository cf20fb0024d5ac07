/*
 * Tests choosing and storing a recording input. firstMicrophone gives the index of the first
 * device name that reads as a microphone, or -1. store writes the choice into the learner's system
 * record in ada.dbf and into the session. MixerLines picks the line-in and CD inputs from a list
 * of inputs.
 */
#include "audio/MicrophoneChoice.h"
#include "audio/MixerLines.h"

#include "audio/AudioSession.h"
#include "core/SystemRecord.h"
#include "core/dbf/Table.h"

#include <gtest/gtest.h>

namespace {

TEST(MicrophoneChoiceTest, FirstInputNamedAsAMicrophoneIsChosen)
{
    const struct
    {
        QStringList names;
        int expected;
    } cases[] = {
        { {}, -1 },
        { { "Built-in Audio Analog Stereo", "Sine source at 440 Hz" }, -1 },
        { { "Line In", "USB Microphone", "Webcam Mic" }, 1 },
        { { "HD Webcam MIC", "Microphone" }, 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(MicrophoneChoice::firstMicrophone(c.names), c.expected)
            << c.names.join(", ").toStdString();
}

class StoredMicrophoneTest : public ::testing::Test
{
protected:
    QString adaPath() const { return s.session.programFolder + QStringLiteral("/ads/ada.dbf"); }
    // Creates ada.dbf with the system record layout and the session's databaseKey, holding one
    // record for Learner with MicDevice 0.
    void createRecord()
    {
        dbf::Table table
            = dbf::Table::create(adaPath(), SystemRecord::layout(), s.session.databaseKey);
        table.appendStart();
        table.field(SystemRecord::UserName).assign(QStringLiteral("Learner"));
        table.field(SystemRecord::MicDevice).assignNumber(0);
        table.append();
    }

    AudioSession s;
};

TEST_F(StoredMicrophoneTest, ChoiceIsStoredInTheSystemRecordAndReadBack)
{
    createRecord();
    // Storing 2 updates both the session and the file, and leaves UserName unchanged.
    ASSERT_TRUE(MicrophoneChoice::store(s.session, 2));
    EXPECT_EQ(s.session.micDevice, 2);
    EXPECT_EQ(SystemRecord(adaPath(), s.session.databaseKey).readNumber(SystemRecord::MicDevice),
              2);
    EXPECT_EQ(SystemRecord(adaPath(), s.session.databaseKey).readText(SystemRecord::UserName),
              QStringLiteral("Learner"));
}

TEST_F(StoredMicrophoneTest, MissingRecordLeavesTheDeviceAsItWas)
{
    s.session.micDevice = 1;
    QString problem;
    // Without createRecord no ada.dbf exists. store fails, keeps micDevice at 1 and fills the
    // problem text.
    EXPECT_FALSE(MicrophoneChoice::store(s.session, 3, &problem));
    EXPECT_EQ(s.session.micDevice, 1);
    EXPECT_FALSE(problem.isEmpty());
}

TEST(MixerLinesTest, LineInIsALineInputElseAnAuxiliaryOne)
{
    using MixerLines::Input;
    using MixerLines::PortKind;
    const Input mic { "mic", "analog-input-mic", PortKind::Other, false };
    const Input lineByKind { "card", "port-1", PortKind::LineIn, false };
    const Input lineByName { "card2", "analog-input-linein", PortKind::Other, false };
    const Input aux { "aux", "analog-input-aux", PortKind::Other, false };
    const Input auxByKind { "aux2", "port-2", PortKind::Aux, false };
    const Input monitorLine { "out.monitor", "linein", PortKind::LineIn, true };
    const Input cd { "cd", "analog-input-cd", PortKind::Other, false };
    const struct
    {
        QList<Input> inputs;
        const char *lineIn;
        const char *cd;
    } cases[] = {
        { {}, "", "" },
        { { mic, aux, lineByKind }, "card", "" },
        { { mic, lineByName, aux }, "card2", "" },
        { { mic, aux, cd }, "aux", "cd" }, // no line in: the auxiliary input
        { { monitorLine, auxByKind }, "aux2", "" },
        { { monitorLine, mic }, "", "" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MixerLines::lineIn(c.inputs), QString::fromLatin1(c.lineIn)) << c.lineIn;
        EXPECT_EQ(MixerLines::compactDisc(c.inputs), QString::fromLatin1(c.cd)) << c.cd;
    }
}

} // namespace
