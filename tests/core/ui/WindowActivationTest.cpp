#include "core/ui/WindowActivation.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(WindowActivationTest, TheOpenWindowIsBroughtForwardAndRestoredTheModalOneFirst)
{
    EXPECT_EQ(bringProgramWindowForward(), nullptr); // nothing shown, nothing to bring

    // The main window hides while a window it opened is shown: that window comes forward.
    QMainWindow hiddenMenu;
    QWidget test;
    test.showMinimized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&test) || test.isVisible());
    EXPECT_EQ(bringProgramWindowForward(), &test);
    EXPECT_FALSE(test.isMinimized());

    // A modal window open over it has to be answered first.
    QDialog modal(&test);
    modal.setModal(true);
    modal.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&modal));
    test.activateWindow();
    EXPECT_EQ(bringProgramWindowForward(), &modal);
}

} // namespace
