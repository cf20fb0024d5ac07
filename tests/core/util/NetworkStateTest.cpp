/*
 * networkUpFrom decides from reachability when it is known: Online, Local and Site count as up and
 * Disconnected as down. With Unknown or no value, it needs an interface that is up, running and
 * not loopback.
 */
#include "core/util/NetworkState.h"

#include <gtest/gtest.h>

namespace {

using R = QNetworkInformation::Reachability;
using F = QNetworkInterface::InterfaceFlag;
using Flags = QNetworkInterface::InterfaceFlags;

TEST(NetworkStateTest, ReachabilityDecidesWhenKnownElseAnInterfaceOtherThanLoopback)
{
    // Loopback alone never counts as a network.
    const Flags loopback = Flags(F::IsUp) | F::IsRunning | F::IsLoopBack;
    const Flags ethernet = Flags(F::IsUp) | F::IsRunning | F::CanBroadcast;
    const Flags cableOut = Flags(F::IsUp) | F::CanBroadcast; // up but not running
    const struct
    {
        std::optional<R> reachability;
        QList<Flags> interfaces;
        bool up;
    } cases[] = {
        { R::Online, {}, true },
        { R::Local, { loopback }, true },
        { R::Site, {}, true },
        { R::Disconnected, { ethernet }, false },
        { R::Unknown, { loopback, ethernet }, true },
        { std::nullopt, { loopback }, false },
        { std::nullopt, { cableOut, loopback }, false },
        { std::nullopt, { ethernet }, true },
        { std::nullopt, {}, false },
    };
    // Numbers each case so a failing expectation names its row.
    int row = 0;
    for (const auto &c : cases)
        EXPECT_EQ(FileUtils::networkUpFrom(c.reachability, c.interfaces), c.up) << "row " << row++;
}

} // namespace
