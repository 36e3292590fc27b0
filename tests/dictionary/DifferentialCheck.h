#pragma once

#include "Dictionary.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Loads the files one after another into one engine dictionary and one reference dictionary,
// then compares all that can be seen of them: each load's error, the version, every entry,
// look-ups, the analysis of the given words and of words made from the keys, with and without
// pieces, and the listing. `store` puts bytes where the engine can load them and returns that
// file name; `options` go to each of the engine's loads. Returns the first difference found, or
// an empty string.
QString differenceFromReference(const QList<QByteArray>& files,
                                const std::function<QString(const QByteArray&)>& store,
                                const QStringList& words = {}, const LoadOptions& options = {});
