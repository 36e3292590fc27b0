#pragma once

#include "Registry.h"

// The current user's part of the Windows registry (HKEY_CURRENT_USER), with full access.
class WinRegistry : public RegistryBackend {
  public:
    WinRegistry();
    ~WinRegistry() override;

    bool openKey(const QString& path, bool canCreate) override;
    std::optional<RegistryValue> value(const QString& name) const override;
    bool setValue(const QString& name, const RegistryValue& value) override;
    bool closeKey() override;

  private:
    void* key_ = nullptr; // HKEY
};
