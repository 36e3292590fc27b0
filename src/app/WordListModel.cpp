#include "WordListModel.h"

#include "SearchFold.h"

#include <QStringList>
#include <algorithm>
#include <climits>

namespace {

// A meaning on one line: its line breaks shown as a slash.
QString oneLine(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
}

constexpr qsizetype kBefore = 24; // units of meaning shown before a match
constexpr qsizetype kShown = 90;  // units of meaning shown in all

} // namespace

WordListModel::WordListModel(QObject* parent) : QAbstractListModel(parent) {}

void WordListModel::showKeys(const Dictionary* dictionary, Ranges ranges) {
    // The same rows again (more letters of a word the dictionary does not know): nothing to lay out.
    if (!showsFound_ && dictionary == dictionary_ && ranges == ranges_)
        return;
    beginResetModel();
    dictionary_ = dictionary;
    showsFound_ = false;
    found_.clear();
    ranges_ = dictionary ? std::move(ranges) : Ranges{};
    rangeRows_.clear();
    rows_ = 0;
    for (const auto& [first, last] : ranges_) {
        rangeRows_.push_back(rows_);
        rows_ += last - first;
    }
    // A view counts its rows in int: a larger dictionary shows as many as it can.
    rows_ = std::min<std::size_t>(rows_, INT_MAX);
    endResetModel();
}

void WordListModel::showFound(const Dictionary* dictionary, std::vector<std::uint32_t> positions,
                              const QString& text) {
    beginResetModel();
    dictionary_ = dictionary;
    showsFound_ = true;
    ranges_.clear();
    rangeRows_.clear();
    found_ = dictionary ? std::move(positions) : std::vector<std::uint32_t>{};
    rows_ = std::min<std::size_t>(found_.size(), INT_MAX);
    QString needle = text;
    needle.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    foundNeedle_ = searchFold(needle.replace(u'\n', QStringLiteral(" / ")));
    endResetModel();
}

int WordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_);
}

std::size_t WordListModel::positionAt(int row) const {
    const auto at = static_cast<std::size_t>(row);
    if (showsFound_)
        return found_[at];
    const std::size_t range =
        static_cast<std::size_t>(std::upper_bound(rangeRows_.begin(), rangeRows_.end(), at) -
                                 rangeRows_.begin()) -
        1;
    return ranges_[range].first + (at - rangeRows_[range]);
}

QVariant WordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole)
        return {};
    const std::size_t position = positionAt(index.row());
    if (role == Qt::ToolTipRole)
        return dictionary_->words.valueAt(position);
    if (!showsFound_)
        return dictionary_->words.keyAt(position);
    return foundText(position);
}

// The word, a dash and the part of its meaning around the match (its start when the match is in
// the word).
QString WordListModel::foundText(std::size_t position) const {
    const QString meaning = oneLine(dictionary_->words.valueAt(position));
    const qsizetype match = indexOfFolded(meaning, foundNeedle_);
    const qsizetype from = match < 0 ? 0 : std::max<qsizetype>(0, match - kBefore);
    QString shown = meaning.mid(from, kShown);
    if (from > 0)
        shown.prepend(u'…');
    if (from + kShown < meaning.size())
        shown.append(u'…');
    return dictionary_->words.keyAt(position) + QStringLiteral(" — ") + shown;
}

QString WordListModel::wordAt(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    return dictionary_->words.keyAt(positionAt(row));
}
