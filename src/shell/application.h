#pragma once
// The program's start: command line ("--home DIR", "/wait"), the single running instance,
// the main window and the event loop. Returns the process exit code. Main thread.
int RunPloxa(int argc, char** argv);
