#pragma once

#include <QByteArray>
#include <QStringView>

// Appends text as a JSON string literal in UTF-8. Unlike QJsonDocument it keeps every UTF-16
// code unit: a surrogate that is not half of a valid pair is written as a \uXXXX escape instead
// of being replaced, so a dictionary's exact contents survive the trip through a script.
void appendJsonString(QByteArray& out, QStringView text);
