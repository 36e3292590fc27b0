#include "RegFileRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
const QString root = QStringLiteral("HKEY_CURRENT_USER");
}

RegFileRegistry::RegFileRegistry(const QString& filePath) : filePath_(filePath) {}

RegFileRegistry::~RegFileRegistry() = default;

QString RegFileRegistry::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vyaznoslov_v2.0/settings.reg");
}

QString RegFileRegistry::keptFilePath(const QString& filePath) {
    const QFileInfo info(filePath);
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral(".unreadable"));
    // Never over an earlier kept file.
    QString candidate = stem + QStringLiteral(".reg");
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = stem + QStringLiteral("-%1.reg").arg(n);
    return candidate;
}

bool RegFileRegistry::openKey(const QString& path, bool canCreate) {
    closeKey();
    file_ = RegFile();
    unreadable_ = false;
    QFile in(filePath_);
    if (in.exists()) {
        const auto parsed = in.open(QIODevice::ReadOnly) ? RegFile::parse(in.readAll()) : std::nullopt;
        unreadable_ = !parsed;
        if (parsed)
            file_ = *parsed;
    }
    const QString keyPath = path.isEmpty() ? root : root + u'\\' + path;
    if (!file_.hasKey(keyPath)) {
        if (!canCreate)
            return false;
        // Made in memory only; it reaches the file with the first value written to it.
        file_.addKey(keyPath);
    }
    keyPath_ = keyPath;
    return true;
}

std::optional<RegistryValue> RegFileRegistry::value(const QString& name) const {
    if (keyPath_.isEmpty())
        return std::nullopt;
    return file_.value(keyPath_, name);
}

bool RegFileRegistry::setValue(const QString& name, const RegistryValue& value) {
    if (keyPath_.isEmpty())
        return false;
    // The first value of a save finds out whether the file can be written at all.
    if (!saving_ && !beginSave())
        return false;
    file_.setValue(keyPath_, name, value);
    return true;
}

bool RegFileRegistry::closeKey() {
    keyPath_.clear();
    if (!saving_)
        return true;
    const bool saved = finishSave();
    saving_.reset();
    return saved;
}

bool RegFileRegistry::commit(QSaveFile& file) {
    return file.commit();
}

bool RegFileRegistry::beginSave() {
    if (!QDir().mkpath(QFileInfo(filePath_).absolutePath()))
        return false;
    auto file = std::make_unique<QSaveFile>(filePath_);
    if (!file->open(QIODevice::WriteOnly))
        return false;
    saving_ = std::move(file);
    return true;
}

bool RegFileRegistry::finishSave() {
    const QByteArray bytes = file_.toBytes();
    // Returning without commit() discards the new file and leaves the old one as it was.
    if (saving_->write(bytes) != bytes.size())
        return false;
    // A file we could not read is kept aside, never overwritten: a plain file is moved, while a
    // symbolic link stays where it is (the save replaces the file it points to), so what it
    // points to is copied.
    if (unreadable_ && QFileInfo::exists(filePath_) && !keepAside())
        return false;
    if (!commit(*saving_))
        return false;
    unreadable_ = false;
    return true;
}

bool RegFileRegistry::keepAside() const {
    const QString kept = keptFilePath(filePath_);
    if (!QFileInfo(filePath_).isSymLink())
        return QFile::rename(filePath_, kept);
    QFile source(filePath_);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    QSaveFile copy(kept);
    return copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size() && copy.commit();
}
