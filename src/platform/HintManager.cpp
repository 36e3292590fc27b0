// Placeholder until the balloon lands.
#include "HintManager.h"

#include <QWidget>

HintManager::HintManager(QObject* parent) : QObject(parent) {}
HintManager::~HintManager() = default;
void HintManager::ShowHint(QWidget*, const QString&) {}
void HintManager::HideHint() {}
// Gives the raw pointer held by balloon_, which ShowHint and HideHint here never set.
QWidget* HintManager::balloon() const { return balloon_.data(); }
