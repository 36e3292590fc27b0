#pragma once

#include <QStringList>

class QIODevice;

// Exit statuses of vzn. When several files fail in different ways, the largest status wins.
enum VznExitStatus : int {
    VznSuccess = 0,
    VznDictionaryFailed = 1, // a dictionary file is missing or malformed (DictionaryError)
    VznNothingFound = 1,     // search found nothing, as grep says it
    VznWrongUsage = 2,
    VznFileUnreadable = 3, // a file exists but cannot be read (FileReadError)
    VznOutputFailed = 4,   // standard output could not be written
    VznOutOfMemory = 5,    // memory ran out (std::bad_alloc), on whichever thread
    VznInternalError = 6,  // any other failure that reached main()
};

// The vzn command line: checks dictionary files, looks a word up and lists a dictionary through
// the same engine calls as the main window. Kept apart from main() so tests can drive it with
// in-memory devices. Arguments exclude the program name. Returns the exit status.
int runVzn(const QStringList& arguments, QIODevice& out, QIODevice& err);

// Writes an error text, after whatever is already buffered for standard output, so that a
// terminal shows the reports in the order they were made.
void writeVznError(QIODevice& out, QIODevice& err, const QString& text);
