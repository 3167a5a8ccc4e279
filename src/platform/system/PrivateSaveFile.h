#pragma once

#include <QFile>
#include <QString>

namespace kodal::system {

// A file the program writes for the user (a table export, a report file): written under a hidden temporary
// name in the target's own folder (".<name>.<random>.tmp") and put in place by one rename when complete, so
// whenever the program stops the target holds either its old contents whole or the new ones whole. The file
// is created readable by its owner only, as the databases are (privateFileMode()), also where it replaces
// a file that others could read.
//
// While it is written the temporary file is locked. One that nobody holds locked was left by a run that
// died (killed, or the machine stopped); opening a save file for a target removes those of the same target.
// A target that is a link is written where the link points. A target that exists and is no regular file (a
// device, a pipe) is written straight into: a rename would replace the device itself.
class PrivateSaveFile : public QFile
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrivateSaveFile)

public:
    explicit PrivateSaveFile(const QString &target, QObject *parent = nullptr);
    // Removes the temporary file unless it was committed.
    ~PrivateSaveFile() override;

    QString targetName() const { return m_target; }

    // Creates the temporary file; only writing is offered. False with errorString() when the folder does not
    // take it.
    bool open(OpenMode mode) override;
    // Writes out what is buffered, makes it durable and renames the file onto the target. False with
    // errorString() when any of that fails; the temporary file is gone then and the target untouched.
    bool commit();
    // Ends the writing without touching the target; the temporary file is removed.
    void cancelWriting();

    // Removes the temporary files of `target` that no running program holds, and returns how many.
    static int removeAbandoned(const QString &target);

private:
    bool fail(const QString &reason);
    void discard();
    bool openDirect(OpenMode mode);
    bool createTemporary(OpenMode mode);

    QString m_target;
    QString m_temporary;
    int m_lockFd = -1;     // holds the temporary file's lock while it is written
    bool m_direct = false; // written straight into a target that is no regular file
};

} // namespace kodal::system
