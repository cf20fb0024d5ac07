#pragma once

#include <QString>

class DialogService;
class StartUpWindows;
struct Session;

// Start-up of the program and the loading of a learning language.
class StartUp
{
public:
    StartUp(Session &session, DialogService &dialogs, StartUpWindows &windows);

    // Runs the start-up steps for the program in `programFolder`. False when the program must
    // end: a fatal error (after its message) or the first-run installation left unfinished.
    bool run(const QString &programFolder);

    // Loads the learning language chosen in the language manager ("English-Spanish",
    // "Chinese (Simplified)" …) and shows the main window. `makeDefault` is the state of the
    // manager's box that loads this language at every start. False when nothing was loaded.
    bool loadLanguage(const QString &chosen, bool makeDefault);

    // The learner's data root: the Documents folder + "/Glossarion Data/" + the user name.
    QString userDataRoot() const;
    // The same for a user, without a message: "" when the Documents folder cannot be located.
    static QString userDataRootOf(const QString &userName);
    // The machine values of the learner in a read-only installation:
    // $XDG_CONFIG_HOME/glossarion/machine.ini.
    static QString machineFileOfLearner();
    // Reads the interface texts of the primary language into the session; false (after a
    // message) when adg.dbf cannot be read. Texts already read from the same, unchanged file
    // are kept.
    bool loadInterfaceTexts();

private:
    bool readSystemRecord();
    void openSettingsStores();
    void computeScriptFlags();
    bool createUserData();

    Session &m_session;
    DialogService &m_dialogs;
    StartUpWindows &m_windows;
    QString m_textsStamp; // path, size and time of the adg.dbf the session's texts come from
};
