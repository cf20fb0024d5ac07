/*
 * Checks that each web address helper returns its built-in default unless the session's machine
 * store holds a value that is a web address. The second test backs the store with real files in a
 * temporary folder and writes one value per helper. It expects accepted values trimmed and
 * rejected ones replaced by the default.
 */
#include "core/util/WebAddresses.h"
#include "core/session/Session.h"
#include "core/settings/Register.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(WebAddressesTest, DefaultsWithoutMachineValues)
{
    Session session; // no machine store at all
    EXPECT_EQ(WebAddresses::site(session), QStringLiteral("https://www.glossarion.example/"));
    EXPECT_EQ(WebAddresses::tutorials(session),
              QStringLiteral("https://www.glossarion.example/tutorials"));
    EXPECT_EQ(WebAddresses::fontPage(session),
              QStringLiteral("https://www.glossarion.example/fonts"));
    EXPECT_EQ(WebAddresses::help(session), QStringLiteral("https://www.glossarion.example/help"));
}

TEST(WebAddressesTest, MachineValuesWinWhenTheyAreWebAddresses)
{
    TempDir dir;
    Session session;
    session.machine = std::make_unique<Register>(dir.file(QStringLiteral("machine.ini")),
                                                 dir.file(QStringLiteral("user.ini")));
    // Surrounding spaces are trimmed, and a plain http address with a numeric host and a port is
    // accepted as it is.
    session.saveMachineValue(QStringLiteral("SiteAddress"),
                             QStringLiteral(" http://127.0.0.1:8080/ "));
    session.saveMachineValue(QStringLiteral("HelpAddress"),
                             QStringLiteral("https://mirror.example/help/index.html"));
    // A file: address is not taken as a web address, so the font page keeps its default.
    session.saveMachineValue(QStringLiteral("FontAddress"), QStringLiteral("file:///etc/passwd"));
    // Text that is no address at all falls back to the default too.
    session.saveMachineValue(QStringLiteral("TutorialsAddress"), QStringLiteral("not an address"));

    EXPECT_EQ(WebAddresses::site(session), QStringLiteral("http://127.0.0.1:8080/"));
    EXPECT_EQ(WebAddresses::help(session),
              QStringLiteral("https://mirror.example/help/index.html"));
    EXPECT_EQ(WebAddresses::fontPage(session),
              QStringLiteral("https://www.glossarion.example/fonts"));
    EXPECT_EQ(WebAddresses::tutorials(session),
              QStringLiteral("https://www.glossarion.example/tutorials"));
}

} // namespace
