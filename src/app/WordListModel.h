#pragma once

#include "Dictionary.h"

#include <QAbstractListModel>
#include <QString>

#include <cstddef>
#include <utility>
#include <vector>

// The rows of the word list: a dictionary's words in key order (all of them or the runs that
// begin with a typed text), or the entries a search found with the part of the meaning that
// matched. Rows are read from the engine as the view asks for them; nothing is copied.
class WordListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

    explicit WordListModel(QObject* parent = nullptr);

    // The dictionary's keys in the given runs of positions; no dictionary shows nothing.
    void showKeys(const Dictionary* dictionary, Ranges ranges);
    // Found entries by position; `text` is what was searched for, shown in its meaning.
    void showFound(const Dictionary* dictionary, std::vector<std::uint32_t> positions, const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The word of a row; none outside the rows.
    QString wordAt(int row) const;

  private:
    std::size_t positionAt(int row) const;
    QString foundText(std::size_t position) const;

    const Dictionary* dictionary_ = nullptr;
    Ranges ranges_;
    std::vector<std::size_t> rangeRows_; // the first row of each range
    std::size_t rows_ = 0;
    bool showsFound_ = false;
    std::vector<std::uint32_t> found_;
    QString foundNeedle_; // folded, line breaks as they show
};
