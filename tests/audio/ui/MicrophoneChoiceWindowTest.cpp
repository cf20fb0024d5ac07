#include "audio/ScriptedAudioBackend.h"
#include "audio/ui/MicrophoneSetup.h"
#include "audio/ui/frmNoMike.h"

#include "audio/ui/SoundServer.h"
#include "core/SystemRecord.h"
#include "core/dbf/Table.h"
#include "core/session/ScriptedDialogs.h"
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
        ui.setTexts({ { 559, QStringLiteral("Which microphone do you use?") },
                      { 561, QStringLiteral("Please choose a microphone") } });
        dbf::Table table
            = dbf::Table::create(adaPath(), SystemRecord::layout(), ui.session.databaseKey);
        table.appendStart();
        table.field(SystemRecord::MicDevice).assignNumber(0);
        table.append();
    }

    QString adaPath() const { return ui.session.programFolder + QStringLiteral("/ads/ada.dbf"); }
    int storedDevice() const
    {
        return SystemRecord(adaPath(), ui.session.databaseKey).readNumber(SystemRecord::MicDevice);
    }
    static void choose(frmNoMike &window, int index)
    {
        auto *devices = window.findChild<QComboBox *>(QStringLiteral("cmbDevices"));
        devices->setCurrentIndex(index);
        emit devices->activated(index);
    }

    UiSession ui;
    ScriptedDialogs dialogs;
    ScopedAudioBackend audio;
};

TEST_F(MicrophoneChoiceWindowTest, OkNeedsAChoiceAndStoresIt)
{
    frmNoMike window(ui.session, dialogs, nullptr,
                     QStringList { "Built-in Audio", "USB Headset", "Webcam" });
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Glossarion - Which microphone do you use?"));
    auto *devices = window.findChild<QComboBox *>(QStringLiteral("cmbDevices"));
    auto *warning = window.findChild<QLabel *>(QStringLiteral("lblWarning"));
    EXPECT_EQ(devices->count(), 3);
    EXPECT_EQ(devices->currentText(), QString());
    EXPECT_FALSE(warning->isVisible());

    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(), QStringLiteral("Please choose a microphone"));
    EXPECT_EQ(storedDevice(), 0);
    devices->hidePopup();

    choose(window, 1);
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(storedDevice(), 1);
    EXPECT_EQ(ui.session.micDevice, 1);
}

TEST_F(MicrophoneChoiceWindowTest, CloseBoxActsAsOk)
{
    frmNoMike window(ui.session, dialogs, nullptr, QStringList { "Built-in Audio", "USB Headset" });
    window.show();
    window.close();
    EXPECT_TRUE(window.isVisible());
    window.findChild<QComboBox *>(QStringLiteral("cmbDevices"))->hidePopup();
    choose(window, 1);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(storedDevice(), 1);
}

TEST_F(MicrophoneChoiceWindowTest, WithoutAnOutputDeviceTheListIsEmptyAndTheWindowCloses)
{
    audio->outputDevice = false;
    frmNoMike window(ui.session, dialogs, nullptr, QStringList { "Built-in Audio" });
    window.show();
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
                window->findChild<QComboBox *>(QStringLiteral("cmbDevices"))->hidePopup();
                choose(*window, silence);
                window->accept();
            }
    });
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
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
}

TEST_F(MicrophoneChoiceWindowTest, StartUpDoesNothingWithoutAnOutputDevice)
{
    audio->outputDevice = false;
    MicrophoneSetup::chooseAtStartUp(ui.session, dialogs);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(storedDevice(), 0);
}

} // namespace
