/*
 * Holds each option's value by name, with its first-start default fixed by declare. The kind set
 * there is the type every later read and set must match, or a logic_error is thrown. set and Load
 * mark a name in kept_, and Save writes only marked names; when none is marked it returns without
 * touching the registry. Load swallows each RegistryError, per value and as a whole, and emits
 * loaded either way. Save catches none.
 */
#include "Options.h"

#include "Registry.h"

#include <algorithm>
#include <stdexcept>

// Trailing backslashes are stripped before the suffix is added, so "SOFTWARE\X\" and "SOFTWARE\X"
// both give "SOFTWARE\X\Options".
Options::Options(const QString& settingsKey, QObject* parent) : QObject(parent) {
    key_ = settingsKey;
    while (key_.endsWith(u'\\'))
        key_.chop(1);
    key_ += QStringLiteral("\\Options");
}

void Options::declare(const QString& name, bool firstStart) {
    declareValue(name, Variant(firstStart));
}
void Options::declare(const QString& name, qint32 firstStart) {
    declareValue(name, Variant(firstStart));
}
void Options::declare(const QString& name, const QString& firstStart) {
    declareValue(name, Variant(firstStart));
}

// A second declaration of the same name throws rather than replacing the first default.
void Options::declareValue(const QString& name, Variant value) {
    if (values_.contains(name))
        throw std::logic_error("Option declared twice: " + name.toStdString());
    values_.insert(name, std::move(value));
}

// Throws both for an unknown name and for a name declared with another kind, so flag on an integer
// option fails instead of converting.
const Variant& Options::declared(const QString& name, Variant::Kind kind) const {
    const auto found = values_.constFind(name);
    if (found == values_.cend() || found->kind() != kind)
        throw std::logic_error("Option not declared with this type: " + name.toStdString());
    return *found;
}

bool Options::flag(const QString& name) const {
    return declared(name, Variant::Boolean).toBool();
}
qint32 Options::number(const QString& name) const {
    return declared(name, Variant::Integer).toInt();
}
QString Options::text(const QString& name) const {
    return declared(name, Variant::UnicodeString).toString();
}

void Options::set(const QString& name, bool value) {
    setValue(name, Variant(value));
}
void Options::set(const QString& name, qint32 value) {
    setValue(name, Variant(value));
}
void Options::set(const QString& name, const QString& value) {
    setValue(name, Variant(value));
}

// The call to declared is only a check, and its result is unused: it throws for an undeclared name
// or a mismatched kind. A set marks the name even when the value equals the default, so it is
// written at the next save.
void Options::setValue(const QString& name, Variant value) {
    declared(name, static_cast<Variant::Kind>(value.kind()));
    values_[name] = std::move(value);
    kept_[name] = true;
}

void Options::Load() {
    try {
        Registry registry;
        // Opened without creating, so a missing subkey leaves every default and adds nothing to
        // the registry.
        if (registry.openKey(key_, false)) {
            for (auto entry = values_.begin(); entry != values_.end(); ++entry) {
                const QString& name = entry.key();
                if (!registry.valueExists(name))
                    continue;
                // Each value on its own: one of the wrong type keeps its default, not the rest.
                try {
                    // The declared kind chooses the read. A boolean is any nonzero integer, so a
                    // stored 5 loads as true.
                    if (entry->kind() == Variant::UnicodeString)
                        *entry = Variant(registry.readString(name));
                    else if (entry->kind() == Variant::Boolean)
                        *entry = Variant(registry.readInteger(name) != 0);
                    else
                        *entry = Variant(registry.readInteger(name));
                    // A value found in the subkey is marked as well, so it is written back at the
                    // next save even if it never changed.
                    kept_[name] = true;
                } catch (const RegistryError&) {
                }
            }
            registry.closeKey();
        }
    } catch (const RegistryError&) {
        // An unreadable subkey leaves every option as on a first start.
    }
    // Emitted after a failed read too, so each capability always gets its cue to read its values.
    emit loaded();
}

void Options::Save() {
    // Nothing to keep: the subkey is not even made (the system registry makes a key on opening).
    if (std::none_of(kept_.cbegin(), kept_.cend(), [](bool kept) { return kept; }))
        return;
    Registry registry;
    // Unlike in Load, a RegistryError from the open or any write reaches the caller.
    registry.openKey(key_, true);
    for (auto entry = values_.cbegin(); entry != values_.cend(); ++entry) {
        if (!kept_.value(entry.key()))
            continue;
        // Booleans go out as 1 or 0, which Load's nonzero test reads back unchanged.
        if (entry->kind() == Variant::UnicodeString)
            registry.writeString(entry.key(), entry->toString());
        else if (entry->kind() == Variant::Boolean)
            registry.writeInteger(entry.key(), entry->toBool() ? 1 : 0);
        else
            registry.writeInteger(entry.key(), entry->toInt());
    }
    registry.closeKey();
}
