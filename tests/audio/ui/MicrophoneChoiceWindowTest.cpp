/*
 * Tests how the program settles which input records the learner's voice: the frmNoMike window that
 * asks, and MicrophoneSetup::chooseAtStartUp, which decides whether to ask. The fixture creates
 * the system table ada.dbf with one record whose MicDevice is 0, and then reads and writes that
 * field through SystemRecord. A learner is simulated by a zero-delay timer that runs once
 * chooseAtStartUp shows the window modally; it picks an entry and accepts. Scripted lists of
 * inputs make choices repeatable. Tests marked with SKIP_WITHOUT_SOUND_SERVER use the real inputs
 * of the test server instead.
 */
#include "audio/ScriptedAudioBackend.h"
#include "audio/ui/MicrophoneSetup.h"
#include "audio/ui/frmNoMike.h"

#include "audio/ui/SoundServer.h"
#include "core/SystemRecord.h"
#include "core/dbf/Table.h"
#include "core/session/ScriptedDialogs.h"
#include "core/settings/Register.h"
#include "core/ui/UiSession.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class MicrophoneChoiceWindowTest : public ::testing::Test
{
protected:
    MicrophoneChoiceWindowTest()
    {
        // Text 559 becomes part of the window title, as the first test checks.
        ui.setTexts({ { 559, QStringLiteral("Which microphone do you use?") },
                      { 561, QStringLiteral("Please choose a microphone") } });
        // Every test starts with a stored device of 0, the value that also stands for nothing
        // chosen yet.
        dbf::Table table
            = dbf::Table::create(adaPath(), SystemRecord::layout(), ui.session.databaseKey);
        table.appendStart();
        table.field(SystemRecord::MicDevice).assignNumber(0);
        table.append();
    }

    QString adaPath() const { return ui.session.programFolder + QStringLiteral("/ads/ada.dbf"); }
    int storedDevice() const
    {
        // Each call opens the record afresh, so it sees what the code under test wrote to the
        // file.
        return SystemRecord(adaPath(), ui.session.databaseKey).readNumber(SystemRecord::MicDevice);
    }
    void setStoredDevice(int index) const
    {
        SystemRecord(adaPath(), ui.session.databaseKey).writeNumber(SystemRecord::MicDevice, index);
    }
    static QList<MicrophoneChoice::Input> inputs(const QStringList &names)
    {
        return MicrophoneChoice::inputsNamed(names);
    }
    // A start of the program as far as the recording device goes: the index is read from the
    // system record, then settled over `list`; a question is answered with input `pick`.
    // Returns how often the learner was asked.
    int restart(const QList<MicrophoneChoice::Input> &list, int defaultInput, int pick)
    {
        // The stored index is loaded into the session first, as it would be when the program
        // starts.
        ui.session.micDevice = storedDevice();
        int asked = 0;
        // The queued timer runs only when an event loop spins: inside the window's modal loop if
        // the window opens, otherwise in the processEvents below, where it finds no window and
        // leaves asked unchanged.
        QTimer::singleShot(0, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *window = qobject_cast<frmNoMike *>(widget);
                    window && window->isVisible()) {
                    ++asked;
                    choose(*window, pick);
                    window->accept();
                }
        });
        MicrophoneSetup::chooseAtStartUp(ui.session, dialogs, nullptr, list, defaultInput);
        // Runs the pending timer now, so it cannot fire during the next restart and answer a
        // window it was not meant for.
        QCoreApplication::processEvents();
        return asked;
    }
    static void choose(frmNoMike &window, int index)
    {
        auto *devices = window.findChild<QComboBox *>(QStringLiteral("cmbDevices"));
        devices->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so
        // the signal is sent by hand for the window to react as it would to a click.
        emit devices->activated(index);
    }

    UiSession ui;
    ScriptedDialogs dialogs;
    ScopedAudioBackend audio;
};

TEST_F(MicrophoneChoiceWindowTest, OpensOnTheCurrentDeviceAndOkStoresTheChoice)
{
    // Index 2 of the three inputs is Webcam, which the list must show first.
    ui.session.micDevice = 2;
    frmNoMike window(ui.session, dialogs, nullptr,
                     inputs({ "Built-in Audio", "USB Headset", "Webcam" }));
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Glossarion - Which microphone do you use?"));
    auto *devices = window.findChild<QComboBox *>(QStringLiteral("cmbDevices"));
    EXPECT_EQ(devices->count(), 3);
    EXPECT_EQ(devices->currentText(), QStringLiteral("Webcam"));

    // Choosing USB Headset and clicking Ok stores index 1 in the record and in the session, and
    // the name in the machine settings.
    choose(window, 1);
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.findChild<QLabel *>(QStringLiteral("lblWarning"))->isVisible());
    EXPECT_EQ(storedDevice(), 1);
    EXPECT_EQ(ui.session.micDevice, 1);
    EXPECT_EQ(ui.session.machineValue(QStringLiteral("MicrophoneName")),
              QStringLiteral("USB Headset"));
}

TEST_F(MicrophoneChoiceWindowTest, CloseBoxActsAsOkWithTheFirstInputWhenNoneIsCurrent)
{
    // 7 lies beyond the two inputs, so the list falls back to the first.
    ui.session.micDevice = 7;
    frmNoMike window(ui.session, dialogs, nullptr, inputs({ "Built-in Audio", "USB Headset" }));
    window.show();
    EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("cmbDevices"))->currentText(),
              QStringLiteral("Built-in Audio"));
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(storedDevice(), 0);
}

// Start-up over a scripted list of inputs, none named as a microphone: the learner picks the
// first entry once; later starts (the index read back from the system record) ask nothing,
// whether the list is the same, reordered, or without the device.
TEST_F(MicrophoneChoiceWindowTest, AChoiceIsAskedForOnceAndFoundAgainByName)
{
    const QList<MicrophoneChoice::Input> first
        = { { "alsa_input.a", "Built-in Audio" }, { "alsa_input.b", "USB Headset" } };
    // The first start asks once; the pick, input 0, wins over the default input 1.
    ASSERT_EQ(restart(first, 1, 0), 1);
    EXPECT_EQ(storedDevice(), 0);
    EXPECT_EQ(ui.session.micDevice, 0);

    // Nothing is asked now, so the pick of 1 goes unused and the device stays 0.
    EXPECT_EQ(restart(first, 1, 1), 0);
    EXPECT_EQ(ui.session.micDevice, 0);

    const QList<MicrophoneChoice::Input> reordered
        = { { "alsa_input.c", "Webcam" }, first[1], first[0] };
    // Built-in Audio is now third: it is found again by name and id, and the stored index follows
    // it to 2.
    EXPECT_EQ(restart(reordered, 0, 1), 0);
    EXPECT_EQ(storedDevice(), 2);
    EXPECT_EQ(ui.session.micDevice, 2);

    // Gone: the default input serves this run; the remembered device stays for its return.
    EXPECT_EQ(restart({ reordered[0], reordered[1] }, 1, 0), 0);
    EXPECT_EQ(ui.session.micDevice, 1);
    EXPECT_EQ(storedDevice(), 2);
    // With the device back at index 0, the session and the record both return to 0.
    EXPECT_EQ(restart(first, 0, 1), 0);
    EXPECT_EQ(ui.session.micDevice, 0);
    EXPECT_EQ(storedDevice(), 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(MicrophoneChoiceWindowTest, ASingleInputOrAnIndexStoredWithoutANameIsTakenWithoutAsking)
{
    // A list of one is taken without asking, and its name is remembered.
    EXPECT_EQ(restart(inputs({ "Line In" }), 0, 0), 0);
    EXPECT_EQ(ui.session.machineValue(QStringLiteral("MicrophoneName")), QStringLiteral("Line In"));

    // Removing the stored id and name leaves only the bare index 1 to go by.
    ui.session.machine->remove(ui.session.machineKey + QStringLiteral("\\MicrophoneId"));
    ui.session.machine->remove(ui.session.machineKey + QStringLiteral("\\MicrophoneName"));
    setStoredDevice(1);
    // Index 1 is taken as stored, and the name of the input there is recorded.
    EXPECT_EQ(restart(inputs({ "Line In", "Headset" }), 0, 0), 0);
    EXPECT_EQ(ui.session.micDevice, 1);
    EXPECT_EQ(ui.session.machineValue(QStringLiteral("MicrophoneName")), QStringLiteral("Headset"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(MicrophoneChoiceWindowTest, WithoutAnOutputDeviceTheListIsEmptyAndTheWindowCloses)
{
    audio->outputDevice = false;
    frmNoMike window(ui.session, dialogs, nullptr, inputs({ "Built-in Audio" }));
    window.show();
    // Without an output device the list stays empty, and closing stores nothing new.
    EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("cmbDevices"))->count(), 0);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(storedDevice(), 0);
}

TEST_F(MicrophoneChoiceWindowTest, StartUpAsksWhenNoInputIsNamedAsAMicrophone)
{
    SKIP_WITHOUT_SOUND_SERVER();
    // The test server's inputs: a sine source and two monitors, none named "mic".
    const int silence = SoundServer::inputIndex("silence");
    bool asked = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<frmNoMike *>(widget); window && window->isVisible()) {
                asked = true;
                // Closes the list's popup, if one is open, before the entry is chosen.
                window->findChild<QComboBox *>(QStringLiteral("cmbDevices"))->hidePopup();
                choose(*window, silence);
                window->accept();
            }
    });
    // Without a list, chooseAtStartUp works on the server's real inputs.
    MicrophoneSetup::chooseAtStartUp(ui.session, dialogs);
    EXPECT_TRUE(asked);
    EXPECT_EQ(ui.session.micDevice, silence);
    EXPECT_EQ(storedDevice(), silence);
}

TEST_F(MicrophoneChoiceWindowTest, StartUpAsksOnlyOnceEvenWhenTheFirstInputIsChosen)
{
    SKIP_WITHOUT_SOUND_SERVER();
    // The first input has the index 0, which also stands for "nothing stored yet".
    int asked = 0;
    auto answer = [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<frmNoMike *>(widget); window && window->isVisible()) {
                ++asked;
                window->findChild<QComboBox *>(QStringLiteral("cmbDevices"))->hidePopup();
                choose(*window, 0);
                window->accept();
            }
    };
    QTimer::singleShot(0, answer);
    MicrophoneSetup::chooseAtStartUp(ui.session, dialogs);
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(storedDevice(), 0);

    QTimer::singleShot(0, answer);
    MicrophoneSetup::chooseAtStartUp(ui.session, dialogs);
    // Lets the second timer run; it finds no window, so the count stays at 1.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
}

TEST_F(MicrophoneChoiceWindowTest, StartUpOffersTheSystemsDefaultInputAndSaysWhatItIsFor)
{
    // No input is named as a microphone; the system's default is the third. Ok as it opens
    // keeps the default, not the first input (often a monitor of the output).
    for (const int defaultInput : { 2, -1 }) {
        SCOPED_TRACE(defaultInput);
        // Each pass starts with nothing remembered, so the window is shown again.
        setStoredDevice(0);
        ui.session.machine->remove(ui.session.machineKey + QStringLiteral("\\MicrophoneName"));
        ui.session.machine->remove(ui.session.machineKey + QStringLiteral("\\MicrophoneId"));
        QString offered;
        QString purpose;
        QTimer::singleShot(0, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *window = qobject_cast<frmNoMike *>(widget);
                    window && window->isVisible()) {
                    offered = window->findChild<QComboBox *>(QStringLiteral("cmbDevices"))
                                  ->currentText();
                    const auto *label = window->findChild<QLabel *>(QStringLiteral("lblPurpose"));
                    // A missing or hidden label gives an empty purpose, which then fails the check
                    // below with its text printed.
                    purpose = label && label->isVisible() ? label->text() : QString();
                    window->accept();
                }
        });
        ui.session.micDevice = 0;
        MicrophoneSetup::chooseAtStartUp(
            ui.session, dialogs, nullptr,
            inputs({ "Null Input", "Monitor of Speakers", "Built-in Audio Analog Stereo" }),
            defaultInput);
        // A default of −1 means none, so the first input is offered and kept; 2 is kept as itself.
        const int expected = defaultInput < 0 ? 0 : defaultInput;
        EXPECT_EQ(offered,
                  defaultInput < 0 ? QStringLiteral("Null Input")
                                   : QStringLiteral("Built-in Audio Analog Stereo"));
        EXPECT_TRUE(purpose.contains(QStringLiteral("records your voice")))
            << purpose.toStdString();
        EXPECT_EQ(storedDevice(), expected);
        EXPECT_EQ(ui.session.micDevice, expected);
    }
}

TEST_F(MicrophoneChoiceWindowTest, StartUpDoesNothingWithoutAnOutputDevice)
{
    // Without an output device the start-up neither asks nor writes a device.
    audio->outputDevice = false;
    MicrophoneSetup::chooseAtStartUp(ui.session, dialogs);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(storedDevice(), 0);
}

} // namespace
