#pragma once

#include <QStringList>

class QFile;

// What a command-line program needs of its process, the same on every system.

// The arguments after the program name as the user typed them, whatever the locale or the
// console's code page (on Windows from the wide command line; elsewhere UTF-8).
QStringList programArguments(int argc, char* argv[]);

// Opens the process's standard output and standard error for bytes written as they are: UTF-8
// text without any line-end translation. A console that shows them is switched to UTF-8 for the
// life of the process.
void openStandardStreams(QFile& out, QFile& err);

// A window program started from a console answers there (--help): on Windows such a program
// has no standard streams unless they were redirected, and takes its parent's console for them.
// Elsewhere the streams are there already, and nothing changes.
void useParentConsole();

// The most memory the process has held so far, in megabytes (resident set, or on Windows the
// peak working set).
double peakMemoryMegabytes();
