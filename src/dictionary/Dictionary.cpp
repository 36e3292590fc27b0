// Placeholder until the engine lands: an empty dictionary that loads nothing.
#include "Dictionary.h"

std::size_t WordIndex::size() const { return 0; }
std::optional<QString> WordIndex::value(QStringView) const { return std::nullopt; }
void WordIndex::forEach(const std::function<void(QStringView, QStringView)>&) const {}

Dictionary::Dictionary() = default;
Dictionary::~Dictionary() = default;
void Dictionary::Load(QString) { throw DictionaryError(QStringLiteral("not implemented")); }
void Dictionary::Translate(QString, LineList& out, bool) const { out.Clear(); }
void Dictionary::ListAll(LineList& out) const { out.Clear(); out.Add(QString()); }
