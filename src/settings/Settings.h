#pragma once

// CONTRACT FILE: the public API is fixed; the settings owner fills in the rest.

#include <QMap>
#include <QString>
#include <QVariant>

// The ten persisted properties of the main window, held as named variants in an ordered map,
// captured from and applied to the window, read from and written to the per-user registry key.
class Settings {
public:
    explicit Settings(const QString& key);
    ~Settings();

    void Collect();
    void Apply();
    void Load();
    void Save();

    QString key;
    QMap<QString, QVariant> values;
};
