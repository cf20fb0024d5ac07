/*
 * Drives a languages manager window in tests: it clicks a row's Install button, then cmdDownload,
 * and spins the event loop until installEnded arrives or the timeout passes.
 */
#include "languages/ManagerDriver.h"

#include "languages/frmLanguages.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

bool installThroughManager(frmLanguages *manager, QPushButton *install, int timeoutMs)
{
    auto *download = manager->findChild<QPushButton *>(QStringLiteral("cmdDownload"));
    if (!install || !download)
        return false;
    install->click();
    bool ended = false;
    bool installed = false;
    // The connection is made before the click so the signal cannot be missed; destroying `context`
    // on return disconnects the lambda, which captures locals by reference.
    QObject context;
    QObject::connect(manager, &frmLanguages::installEnded, &context, [&](bool ok) {
        ended = true;
        installed = ok;
    });
    download->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, timeoutMs));
    return installed;
}
