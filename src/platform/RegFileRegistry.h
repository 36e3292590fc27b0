#pragma once

#include "RegFile.h"
#include "Registry.h"

#include <QString>
#include <memory>

class QSaveFile;

// The current user's registry where there is no Windows registry: one registry export file,
// <per-user configuration folder>/Vyaznoslov_v2.0/settings.reg, that a registry editor can import
// as it stands. Values set while a key is open are written together when it closes, through a
// new file that replaces the old one, so an interrupted save leaves the previous file whole.
// Keys, values and lines the program does not touch are kept. A file that is not a registry
// file at all reads as holding no values and is kept beside the new one
// (settings.unreadable.reg) at the next save. When settings.reg is a symbolic link, it stays one.
class RegFileRegistry : public RegistryBackend {
  public:
    explicit RegFileRegistry(const QString& filePath = defaultFilePath());
    ~RegFileRegistry() override;

    static QString defaultFilePath();
    // The name an unreadable file is kept under when a save replaces it.
    static QString keptFilePath(const QString& filePath);

    bool openKey(const QString& path, bool canCreate) override;
    std::optional<RegistryValue> value(const QString& name) const override;
    bool setValue(const QString& name, const RegistryValue& value) override;
    bool closeKey() override;

  protected:
    // The last step of a save, which puts the new file in place of the old one.
    virtual bool commit(QSaveFile& file);

  private:
    bool beginSave();
    bool finishSave();
    bool keepAside() const;

    QString filePath_;
    RegFile file_;
    bool unreadable_ = false;
    QString keyPath_; // empty while no key is open
    std::unique_ptr<QSaveFile> saving_;
};
