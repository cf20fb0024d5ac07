/*
 * Decides whether the machine is online. It uses QNetworkInformation's reachability when a backend
 * reports one, otherwise the interface flags. networkUp gathers the inputs and networkUpFrom
 * decides, so the decision can be given fixed values.
 */
#include "core/util/NetworkState.h"

namespace FileUtils {

namespace {

std::optional<QNetworkInformation::Reachability> reportedReachability()
{
    // A backend is loaded only when none is active. If loading fails, the result is "no answer"
    // rather than "offline".
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return std::nullopt;
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (!information || !information->supports(QNetworkInformation::Feature::Reachability))
        return std::nullopt;
    return information->reachability();
}

} // namespace

bool networkUpFrom(std::optional<QNetworkInformation::Reachability> reachability,
                   const QList<QNetworkInterface::InterfaceFlags> &interfaces)
{
    using R = QNetworkInformation::Reachability;
    // Online, Local and Site all count as connected; only Disconnected does not.
    if (reachability && *reachability != R::Unknown)
        return *reachability != R::Disconnected;
    for (const QNetworkInterface::InterfaceFlags flags : interfaces) {
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

bool networkUp()
{
    QList<QNetworkInterface::InterfaceFlags> interfaces;
    const std::optional<QNetworkInformation::Reachability> reachability = reportedReachability();
    // Interfaces are enumerated only when the reachability cannot decide.
    if (!reachability || *reachability == QNetworkInformation::Reachability::Unknown) {
        for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces())
            interfaces << interface.flags();
    }
    return networkUpFrom(reachability, interfaces);
}

} // namespace FileUtils
