// Placeholder until the skins land.
#include "SkinManager.h"

#include <QMenu>

SkinManager::SkinManager(QObject* parent) : QObject(parent), skinName_(defaultSkinName()) {}
SkinManager::~SkinManager() = default;
QString SkinManager::defaultSkinName() { return QStringLiteral("Calcium (внутренний)"); }
QStringList SkinManager::internalSkinNames() { return {defaultSkinName()}; }
QString SkinManager::userSkinFolder() { return QString(); }
QStringList SkinManager::skinNames() const { return internalSkinNames(); }
QString SkinManager::skinName() const { return skinName_; }
void SkinManager::setSkinName(const QString& name) {
    skinName_ = internalSkinNames().contains(name) ? name : defaultSkinName();
    emit skinChanged(skinName_);
}
void SkinManager::populateSkinMenu(QMenu*) {}
