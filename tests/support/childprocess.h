#pragma once
// Child processes for the tests that drive ploxa-inspect: run one to its end, or kill it with
// SIGKILL after a chosen time to see what an interruption at that moment leaves behind.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The ploxa-inspect beside the program files the tests use.
QString InspectProgram();

struct TChildRun
{
    int ExitCode = -1;
    // True when SIGKILL ended the child; false when it finished (or failed) before.
    bool Killed = false;
    qint64 ElapsedMs = 0;
    QByteArray Out;
    QByteArray Err;
};

// Runs the program to its end (or until timeoutMs, after which it is killed).
TChildRun RunChild(const QString& program, const QStringList& args,
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                   int timeoutMs = 120000);

// Starts the program and sends it SIGKILL after delayMs, unless it ended sooner.
TChildRun KillChildAfter(const QString& program, const QStringList& args, int delayMs,
                         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
