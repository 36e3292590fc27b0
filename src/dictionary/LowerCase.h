#pragma once

#include <QString>
#include <QStringView>

// The one lower-casing rule of the program: every UTF-16 code unit is replaced by its simple
// one-to-one Unicode lower-case mapping, so the length never changes. Keys are made with it
// and the main window lowers the user's word with it before every lookup.
QString lowerCaseKey(QStringView text);
