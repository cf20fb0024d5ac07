#include "audio/MicrophoneChoice.h"

#include "core/SystemRecord.h"
#include "core/dbf/DbfError.h"
#include "core/session/Session.h"
#include "core/util/CaseBlindPath.h"

namespace MicrophoneChoice {

int firstMicrophone(const QStringList &inputNames)
{
    for (int i = 0; i < inputNames.size(); ++i)
        if (inputNames.at(i).toLower().contains(QLatin1String("mic")))
            return i;
    return -1;
}

bool store(Session &session, int index, QString *problem)
{
    const QString path
        = CaseBlindPath::resolve(session.programFolder, QStringLiteral("ads/ada.dbf"));
    try {
        const SystemRecord record(path, session.databaseKey);
        record.writeNumber(SystemRecord::MicDevice, index);
        session.micDevice = record.readNumber(SystemRecord::MicDevice);
    } catch (const dbf::Error &e) {
        if (problem)
            *problem = e.message();
        return false;
    }
    return true;
}

} // namespace MicrophoneChoice
