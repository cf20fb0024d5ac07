#pragma once

#include "update/ProgramVersion.h"

#include <QString>

// Texts of the update check window.
namespace UpdateOffer {

// The offer of a newer version to a learner running `running`.
QString offerText(const ProgramVersion &running, const QString &version);
// The checking animation's label at step `counter` (every 250 ms): ">" … ">>>>", then empty.
QString progressFrame(int counter);

} // namespace UpdateOffer
