/*
 * Chooses the recording device index and stores it. settle runs at start-up. It looks for the
 * remembered id or name among the current inputs. Failing that, it keeps an older stored index, or
 * takes the first input named as a microphone, or the only input. choose writes through store into
 * the system record, and only then saves the id and name as machine values.
 */
#include "audio/MicrophoneChoice.h"

#include "core/SystemRecord.h"
#include "core/dbf/DbfError.h"
#include "core/session/Session.h"

namespace MicrophoneChoice {

namespace {

const QString IdValue = QStringLiteral("MicrophoneId");
const QString NameValue = QStringLiteral("MicrophoneName");

// An id match anywhere in the list wins over a name match, so a renamed device with the same id is
// still found; an empty id or name never matches.
int indexOf(const QList<Input> &inputs, const QString &id, const QString &name)
{
    for (int i = 0; i < inputs.size(); ++i)
        if (!id.isEmpty() && inputs.at(i).id == id)
            return i;
    for (int i = 0; i < inputs.size(); ++i)
        if (!name.isEmpty() && inputs.at(i).name == name)
            return i;
    return -1;
}

QStringList namesOf(const QList<Input> &inputs)
{
    QStringList names;
    for (const Input &input : inputs)
        names << input.name;
    return names;
}

} // namespace

QList<Input> inputsNamed(const QStringList &names)
{
    QList<Input> inputs;
    // Each input's id is its name.
    for (const QString &name : names)
        inputs.append({ name, name });
    return inputs;
}

int firstMicrophone(const QStringList &inputNames)
{
    for (int i = 0; i < inputNames.size(); ++i)
        if (inputNames.at(i).toLower().contains(QLatin1String("mic")))
            return i;
    return -1;
}

bool store(Session &session, int index, QString *problem)
{
    // A read-only installation's learner keeps their own copy of the system record.
    const QString path = session.editableProgramFile(QStringLiteral("ads/ada.dbf"));
    try {
        const SystemRecord record(path, session.databaseKey);
        record.writeNumber(SystemRecord::MicDevice, index);
        // Reading the value back makes session.micDevice hold what the record actually has.
        session.micDevice = record.readNumber(SystemRecord::MicDevice);
    } catch (const dbf::Error &e) {
        if (problem)
            *problem = e.message();
        return false;
    }
    return true;
}

bool choose(Session &session, const QList<Input> &inputs, int index, QString *problem)
{
    // An out-of-range index is refused before anything is written, and the machine values are
    // saved only after the record was written.
    if (index < 0 || index >= inputs.size() || !store(session, index, problem))
        return false;
    session.saveMachineValue(IdValue, inputs.at(index).id);
    session.saveMachineValue(NameValue, inputs.at(index).name);
    return true;
}

bool settle(Session &session, const QList<Input> &inputs, int defaultInput, QString *problem)
{
    const QString id = session.machineValue(IdValue);
    const QString name = session.machineValue(NameValue);
    if (!id.isEmpty() || !name.isEmpty()) {
        const int index = indexOf(inputs, id, name);
        if (index < 0) {
            session.micDevice = defaultInput; // for this run; the device may come back
            return false;
        }
        // The index is written again only when the device moved; a failed choose is not reported,
        // though problem may still be set.
        if (index != session.micDevice)
            choose(session, inputs, index, problem);
        return false;
    }
    if (session.micDevice != 0) {
        // An index stored before devices were remembered by name.
        if (session.micDevice > 0 && session.micDevice < inputs.size())
            choose(session, inputs, session.micDevice, problem);
        else
            session.micDevice = defaultInput;
        return false;
    }
    const int microphone = firstMicrophone(namesOf(inputs));
    if (microphone >= 0) {
        choose(session, inputs, microphone, problem);
        return false;
    }
    if (inputs.size() == 1) {
        choose(session, inputs, 0, problem);
        return false;
    }
    // True only for several inputs with no microphone among them; no inputs at all gives false.
    return inputs.size() > 1;
}

} // namespace MicrophoneChoice
