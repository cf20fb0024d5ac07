#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// One running copy of the program per learner. The first copy holds a lock file in the learner's
// configuration folder for as long as it runs and listens on a local socket private to the user;
// a later start finds the lock taken, asks the running copy over the socket to bring its window
// forward and ends. A lock left by a copy that crashed is taken over.
//
//     SingleInstance instance(configFolder, SingleInstance::socketPathFor(appId, configFolder));
//     switch (instance.start()) { case SingleInstance::Outcome::First: … run … }
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        First, // this copy holds the lock and answers later starts
        HandedOver, // a running copy took the request; this copy ends
        NoAnswer, // the lock is held, but its holder did not answer in time
        LockFailed, // the lock file could not be written (folder missing or not writable)
    };

    // The time a later start waits for the running copy's answer.
    static constexpr int AnswerTimeoutMs = 2000;

    SingleInstance(const QString &lockFolder, const QString &socketPath);
    ~SingleInstance() override;

    // Takes the lock and starts listening, or hands over to the copy that holds it.
    Outcome start(int answerTimeoutMs = AnswerTimeoutMs);
    // The two halves of start(): claim() takes the lock or hands over (it needs no event loop
    // but the caller's, so a later start can end before it sets up its windows); listen() then
    // answers later starts through the event loop of the application that runs.
    Outcome claim(int answerTimeoutMs = AnswerTimeoutMs);
    bool listen();

    // The lock file in a configuration folder; the update utility waits on the same file.
    static QString lockFilePath(const QString &lockFolder);
    // The socket of a configuration folder: in the user's runtime folder (private to the user),
    // named by the application id and a digest of the folder, so that learners with other
    // configuration folders keep their own copies.
    static QString socketPathFor(const QString &appId, const QString &lockFolder);

    // The words a later start sends and the running copy answers.
    static constexpr char Request[] = "activate\n";
    static constexpr char Answer[] = "ok\n";

signals:
    // A later start asked this copy to bring its window forward.
    void activationRequested();

private:
    Outcome handOver(int answerTimeoutMs) const;
    void serveConnection();

    QString m_socketPath;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
