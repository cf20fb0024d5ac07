#pragma once

#include <QList>
#include <QNetworkInformation>
#include <QNetworkInterface>

#include <optional>

namespace FileUtils {

// Whether the machine has a network connection: the reachability that QNetworkInformation
// reports when a backend can tell, else whether any interface other than the loopback is up and
// running.
bool networkUp();

// The decision behind networkUp(): a known reachability other than Disconnected is a connection;
// an unknown one (or none) defers to the interface flags.
bool networkUpFrom(std::optional<QNetworkInformation::Reachability> reachability,
                   const QList<QNetworkInterface::InterfaceFlags> &interfaces);

} // namespace FileUtils
