#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs marrowby-cli (the one built beside these tests), optionally under a shell command
// that sets limits first; its exit code and both outputs.
struct CliRun {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

inline CliRun runCli(const QStringList& arguments, const QString& shellPrefix = {})
{
    QProcess process;
    if (shellPrefix.isEmpty()) {
        process.start(QStringLiteral(MARROWBY_CLI_PATH), arguments);
    } else {
        process.start(QStringLiteral("/bin/sh"),
                      QStringList{"-c", shellPrefix + "; exec \"$0\" \"$@\"", QStringLiteral(MARROWBY_CLI_PATH)} +
                          arguments);
    }
    process.waitForFinished(540000);
    CliRun run;
    run.exitCode = process.exitCode();
    run.exitStatus = process.exitStatus();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}
