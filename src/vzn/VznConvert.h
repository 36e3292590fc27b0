#pragma once

#include <QStringList>

#include <functional>

class QIODevice;

// vzn import (a table or a StarDict dictionary to a dictionary file) and vzn export (a
// dictionary file to StarDict). `arguments` begin with the command; `wrongUsage` reports a
// usage error and returns its status, `showHelp` prints the usage text. Returns the exit status.
int runConvertCommand(const QStringList& arguments, QIODevice& out, QIODevice& err,
                      const std::function<int(const QString&)>& wrongUsage,
                      const std::function<void()>& showHelp);
