#pragma once

#include "core/net/Downloader.h"
#include "update/UpdateFolder.h"
#include "update/VersionFile.h"

#include <QObject>
#include <QUrl>

// Fetches the version file and its signature (address + ".sig") over https (plain http only on
// a loopback address), checks the signature with the trusted key and only then keeps them as
// version.ini and version.ini.sig in the folder. A check that fails keeps nothing and reports why.
//
//     VersionCheck check(folder);
//     connect(&check, &VersionCheck::checked, ...); // the verified VersionFile
//     connect(&check, &VersionCheck::failed, ...);  // a message for the learner
//     check.start(address, key);
class VersionCheck : public QObject
{
    Q_OBJECT

public:
    explicit VersionCheck(const UpdateFolder &folder, QObject *parent = nullptr);

    void start(const QUrl &address, const QByteArray &publicKey);
    // Stops a running check without a report.
    void cancel();
    bool isRunning() const { return m_downloader.isRunning(); }

    // How long a stalled transfer waits; 20 s unless set.
    void setTimeout(int milliseconds) { m_downloader.setTimeout(milliseconds); }
    // The stall time and deadline of the transfers; the version file and its signature are small,
    // so their deadline is two minutes at most.
    void setLimits(const Downloader::Limits &limits);

signals:
    void checked(const VersionFile &version);
    void failed(const QString &reason);

private:
    void onDownloaded();
    void fail(const QString &reason);
    QString fetchedFile() const;
    QString fetchedSignature() const;

    UpdateFolder m_folder;
    Downloader m_downloader;
    QUrl m_address;
    QByteArray m_key;
    bool m_signaturePhase = false;
};

// The settings of updates on this machine, from the machine values: UpdateAddress (with a
// default), ReleaseNotesAddress and UpdateKey.
struct UpdateSettings
{
    static QString defaultAddress();
    static QString defaultReleaseNotes();

    QUrl address;
    QUrl releaseNotes;
    QByteArray key; // empty when there is no valid key: nothing is offered
    // The machine values DownloadStallSeconds and DownloadDeadlineMinutes.
    Downloader::Limits downloads;

    // `value` reads a machine value by its name ("UpdateAddress").
    template<typename Read> static UpdateSettings from(Read value)
    {
        UpdateSettings settings = make(value(QStringLiteral("UpdateAddress")),
                                       value(QStringLiteral("ReleaseNotesAddress")),
                                       value(QStringLiteral("UpdateKey")));
        settings.downloads
            = Downloader::Limits::fromSettings(value(QStringLiteral("DownloadStallSeconds")),
                                               value(QStringLiteral("DownloadDeadlineMinutes")));
        return settings;
    }
    static UpdateSettings make(const QString &address, const QString &releaseNotes,
                               const QString &key);
    // The settings of the installation whose program folder this is (machine values in
    // machine.ini beside the folder, under the machine key).
    static UpdateSettings forProgramFolder(const QString &programFolder, const QString &machineKey);

    // The addresses and the proxy in use, for the learner.
    QString describe() const;
};
