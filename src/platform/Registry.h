#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

// A failed registry read or write. The text names the value, e.g. "Invalid data type for 'x'".
class RegistryError : public std::runtime_error {
  public:
    explicit RegistryError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// One registry value as the registry types it: the data type number and the raw data bytes
// (little-endian numbers, UTF-16LE strings with their terminating NUL).
struct RegistryValue {
    enum Type : quint32 {
        None = 0,
        String = 1,       // REG_SZ
        ExpandString = 2, // REG_EXPAND_SZ
        Binary = 3,       // REG_BINARY
        Dword = 4,        // REG_DWORD
        MultiString = 7,  // REG_MULTI_SZ
    };

    quint32 type = None;
    QByteArray data;

    static RegistryValue fromDword(quint32 number);
    static RegistryValue fromString(const QString& text);

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// Where the values of the current user's registry actually live: the Windows registry, or a
// registry export file elsewhere. One key is open at a time.
class RegistryBackend {
  public:
    virtual ~RegistryBackend() = default;

    // Opens a key below the current user's root; with canCreate a missing key is made.
    virtual bool openKey(const QString& path, bool canCreate) = 0;
    // The value of that name in the open key, of any type; nullopt when absent or no key is open.
    virtual std::optional<RegistryValue> value(const QString& name) const = 0;
    // False when the value cannot be stored.
    virtual bool setValue(const QString& name, const RegistryValue& value) = 0;
    // Ends the work on the key; false when values set since opening it could not be kept.
    virtual bool closeKey() = 0;
};

// The registry access object: opens one key of the current user's registry and reads and writes
// 32-bit integers and strings in it, raising RegistryError where the old platform raised its
// registry errors. Made afresh for each load or save.
class Registry {
  public:
    // The current user's registry of this system.
    Registry();
    explicit Registry(std::unique_ptr<RegistryBackend> backend);
    // Closes the key if still open; errors are dropped here, call closeKey() to see them.
    ~Registry();

    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // A path such as "SOFTWARE\Vyaznoslov_v2.0\", leading and trailing backslashes ignored.
    bool openKey(const QString& key, bool canCreate);
    // Raises "Failed to set data for '%s'", naming the first value written, when the values
    // written since opening could not be kept.
    void closeKey();

    bool valueExists(const QString& name) const;
    // REG_DWORD as a signed number. Data longer than four bytes: "Failed to get data for '%s'";
    // any other type: "Invalid data type for '%s'". A missing value fails to get data.
    qint32 readInteger(const QString& name) const;
    // REG_SZ or REG_EXPAND_SZ (not expanded), up to the first NUL. A missing or empty value of
    // any type reads as the empty string; other non-empty data: "Invalid data type for '%s'".
    QString readString(const QString& name) const;

    void writeInteger(const QString& name, qint32 value);
    void writeString(const QString& name, const QString& value);

  private:
    void write(const QString& name, const RegistryValue& value);

    std::unique_ptr<RegistryBackend> backend_;
    bool open_ = false;
    std::optional<QString> firstWritten_;
};
