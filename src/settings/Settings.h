#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// A value as the store keeps it: a kind code of the OLE Automation numbering (VARTYPE) and the
// value. The store itself only makes integers (3), true/false (11) and strings (258).
class Variant {
  public:
    enum Kind : quint16 {
        Empty = 0,
        SmallInt = 2,
        Integer = 3,
        Boolean = 11,
        ShortInt = 16,
        Int64 = 20,
        MachineInt = 22,
        MachineUInt = 23,
        UnicodeString = 258,
    };

    Variant() = default;
    // Any kind, for values that come from elsewhere.
    Variant(quint16 kind, const QVariant& value) : kind_(kind), value_(value) {}
    explicit Variant(qint32 number) : kind_(Integer), value_(number) {}
    explicit Variant(bool flag) : kind_(Boolean), value_(flag) {}
    explicit Variant(const QString& text) : kind_(UnicodeString), value_(text) {}
    Variant(const char*) = delete;

    quint16 kind() const { return kind_; }
    const QVariant& value() const { return value_; }
    bool isInteger() const;

    // Conversions to the type a property takes; an empty variant gives 0, false, "".
    qint32 toInt() const;
    bool toBool() const;
    QString toString() const;

    friend bool operator==(const Variant& a, const Variant& b) {
        return a.kind_ == b.kind_ && a.value_ == b.value_;
    }

  private:
    quint16 kind_ = Empty;
    QVariant value_;
};

// The ten persisted properties of the main window, held as named variants in an ordered map,
// captured from and applied to the window, read from and written to the per-user registry key.
// The window is Application::mainForm(); its controls are found by their object names.
class Settings {
  public:
    explicit Settings(const QString& key);
    ~Settings();

    // Captures the window's ten properties into the map.
    void Collect();
    // Sets the window's properties from the map, in an order whose side effects matter: the
    // word first (its change runs the analysis), the check box after the tab.
    void Apply();
    // Collect, read what the key holds over the map, Apply. A value of the wrong type raises a
    // RegistryError and leaves the window as it was.
    void Load();
    // Collect and write all ten values; raises a RegistryError when they cannot be written.
    void Save();

    // Below the current user's root, e.g. "SOFTWARE\Vyaznoslov_v2.0\".
    QString key;
    // Value name -> value; QString orders names by UTF-16 code units, as the key is read.
    QMap<QString, Variant> values;
};
