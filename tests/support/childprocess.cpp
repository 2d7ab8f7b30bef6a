/*
 * Starts child processes with a given environment and waits for them. RunChild waits up to a
 * timeout and KillChildAfter up to a chosen delay; either one kills a child that is still running.
 * Both then gather the exit code, elapsed time and both output streams into a TChildRun through
 * the shared Finish.
 */
#include "support/childprocess.h"

#include <QElapsedTimer>
#include <QProcess>

QString InspectProgram()
{
    // If the variable is unset, the path becomes "/ploxa-inspect".
    return qEnvironmentVariable("PLOXA_PROGRAM_DIR") + QStringLiteral("/ploxa-inspect");
}

namespace {
TChildRun Finish(QProcess& process, const QElapsedTimer& clock, bool killed)
{
    TChildRun run;
    run.Killed = killed;
    run.ElapsedMs = clock.elapsed();
    // A killed or crashed child has no exit code of its own, so it reports -1.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

bool Start(QProcess& process, const QString& program, const QStringList& args,
           const QProcessEnvironment& environment)
{
    process.setProcessEnvironment(environment);
    process.start(program, args);
    // This uses waitForStarted's default wait of 30 s.
    return process.waitForStarted();
}
} // namespace

TChildRun RunChild(const QString& program, const QStringList& args, const QProcessEnvironment& environment,
                   int timeoutMs)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    // If the child fails to start, the result is a default TChildRun: ExitCode -1, Killed false,
    // no output.
    if (!Start(process, program, args, environment))
        return {};
    bool killed = false;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waiting after kill lets Finish read the final status and any output left in the buffers.
        process.waitForFinished();
        killed = true;
    }
    return Finish(process, clock, killed);
}

TChildRun KillChildAfter(const QString& program, const QStringList& args, int delayMs,
                         const QProcessEnvironment& environment)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    if (!Start(process, program, args, environment))
        return {};
    bool killed = false;
    if (!process.waitForFinished(delayMs)) {
        process.kill(); // SIGKILL: no handler, no clean-up, as a power cut or the OOM killer
        process.waitForFinished();
        killed = true;
    }
    return Finish(process, clock, killed);
}
