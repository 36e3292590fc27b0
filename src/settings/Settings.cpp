// Placeholder until the store lands.
#include "Settings.h"

Settings::Settings(const QString& k) : key(k) {}
Settings::~Settings() = default;
void Settings::Collect() {}
void Settings::Apply() {}
void Settings::Load() {}
void Settings::Save() {}
