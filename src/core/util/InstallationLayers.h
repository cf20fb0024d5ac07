#pragma once

#include <QString>

// The installation as two layers: the system installation (the folder above the program folder,
// shared by every learner) and the learner's own layer over it, which mirrors its layout
// (English/ads/adla.dbf, English/Spanish/db/..., audio/Spanish/...). Every installation file is
// looked up here: in the learner's layer first, then in the system installation. Writes go to
// the installation itself when it is writable, so a single-user installation works as it always
// did; when it is not, they go to the learner's layer, and a system file that is changed is first
// copied there.
class InstallationLayers
{
public:
    InstallationLayers() = default;
    // `system` is the installation root; `learner` the root of the learner's layer, or "" when
    // the installation itself takes the writes (then there is one layer only).
    InstallationLayers(QString system, QString learner);

    // The layers of the installation at `root` for the learner running the program: a writable
    // installation takes the writes itself; one that is not (see writable()) gets the learner's
    // layer under $XDG_DATA_HOME/glossarion.
    static InstallationLayers forRoot(const QString &root);

    // Whether the program may write into `folder`. Besides what the system allows, a folder
    // without any write permission bit counts as read-only (so even the superuser leaves a
    // read-only installation alone), and so does a folder that holds the marker file `packaged`
    // or whose parent holds it (the system's package manager owns it and updates it).
    static bool writable(const QString &folder);
    // The name of the marker file a package puts in the program folder.
    static QString packagedMarker() { return QStringLiteral("packaged"); }
    // Whether the installation at `root` (or its program folder `programFolder`) is owned by the
    // system's package manager.
    static bool packaged(const QString &programFolder);

    const QString &systemRoot() const { return m_system; }
    const QString &learnerRoot() const { return m_learner; }
    // Whether writes go to the learner's layer because the installation is read-only.
    bool readOnly() const { return !m_learner.isEmpty(); }
    // The root that takes the writes.
    QString writeRoot() const { return readOnly() ? m_learner : m_system; }

    // `relative` (below the installation root, "/" or "\" separated) found without regard to
    // letter case: the learner's copy when it exists, else the system's when that exists, else
    // the path in the layer that takes the writes (where it would be created).
    QString find(const QString &relative) const;
    // The path of `relative` in the layer that takes the writes (matched case-blind to what is
    // there already). The folders above it are not created.
    QString writePath(const QString &relative) const;
    // The path at which `relative` may be changed: in a writable installation the file itself; in
    // a read-only one the learner's copy, made first from the system's file when there is none
    // yet (written to a temporary file and renamed into place, writable by the learner). "" when
    // the copy cannot be made.
    QString editable(const QString &relative) const;

private:
    QString m_system;
    QString m_learner;
};
