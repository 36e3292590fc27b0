#pragma once

#include "Settings.h"

#include <QMap>
#include <QObject>
#include <QString>

// The state of what the program offers beyond its original window (word list, word map,
// clipboard, history, zoom), kept in the subkey Options of the settings key: the ten values of
// the key itself are read by other programs, and nothing new goes among them.
// A capability declares each value with the value it has on a first start, reads it after
// loaded(), and sets it when the user changes it; the main window saves the lot when it closes.
// A value the subkey holds with the wrong type, or an unreadable subkey, leaves the declared
// default: a broken option never stops the program.
class Options : public QObject {
    Q_OBJECT
  public:
    // settingsKey is the program's key, e.g. "SOFTWARE\Vyaznoslov_v2.0\".
    explicit Options(const QString& settingsKey, QObject* parent = nullptr);

    // The subkey's path, e.g. "SOFTWARE\Vyaznoslov_v2.0\Options".
    QString key() const { return key_; }

    void declare(const QString& name, bool firstStart);
    void declare(const QString& name, qint32 firstStart);
    void declare(const QString& name, const QString& firstStart);

    bool flag(const QString& name) const;
    qint32 number(const QString& name) const;
    QString text(const QString& name) const;
    void set(const QString& name, bool value);
    void set(const QString& name, qint32 value);
    void set(const QString& name, const QString& value);

    // Reads every declared value the subkey holds, then emits loaded().
    void Load();
    // Writes the values the subkey held or the user set; the others stay unwritten, so that the
    // subkey appears only once an option was changed. Raises a RegistryError when they cannot be
    // kept.
    void Save();

  signals:
    void loaded();

  private:
    const Variant& declared(const QString& name, Variant::Kind kind) const;
    void declareValue(const QString& name, Variant value);
    void setValue(const QString& name, Variant value);

    QString key_;
    QMap<QString, Variant> values_;
    QMap<QString, bool> kept_; // names to write at the next save
};
