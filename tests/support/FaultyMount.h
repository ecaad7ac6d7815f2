#pragma once
// A folder served through the tests' FUSE file system (pagra_faultfs), with
// reads that fail or wait as chosen: what a failing disk or a lost network
// mount does to a viewer. Mounted for the object's life; tests skip where
// FUSE cannot be had (no /dev/fuse, no permission, not built).
//
//     FaultyMount mount(folder.path(), {"--fail", "log.bin=1000"});
//     if (!mount.isMounted()) QSKIP(qPrintable(mount.whyNot()));
//     open(mount.path("log.bin"));

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class FaultyMount {
public:
    // Serves the regular files of folder, following rules (pagra_faultfs's
    // own options: --fail NAME=OFFSET, --delay NAME=MS, --hold NAME=PATH,
    // --log NAME=PATH).
    FaultyMount(const QString &folder, const QStringList &rules);
    ~FaultyMount();
    FaultyMount(const FaultyMount &) = delete;
    FaultyMount &operator=(const FaultyMount &) = delete;

    [[nodiscard]] bool isMounted() const { return m_mounted; }
    // Why not, for QSKIP.
    const QString &whyNot() const { return m_whyNot; }
    // A file of the folder as the mount serves it.
    QByteArray path(const QString &name) const;

private:
    QTemporaryDir m_mountPoint;
    QProcess m_server;
    bool m_mounted = false;
    QString m_whyNot;
};
