#pragma once

#include "Dictionary.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

// Runs the word list's searches on a thread of their own, so that typing never waits for one: a
// new search cancels the one before it; the first matches come at once, the whole result after.
class MeaningSearch : public QObject {
    Q_OBJECT
  public:
    // How many matches make the first part, and among how many words in key order they are
    // looked for before the whole dictionary is scanned.
    static constexpr std::size_t kFirstMatches = 50;
    static constexpr std::size_t kFirstWithin = 1 << 14;

    explicit MeaningSearch(QObject* parent = nullptr);
    ~MeaningSearch() override;

    // The dictionary must outlive the search, or this object.
    void start(const Dictionary* dictionary, const QString& text, WordIndex::SearchScope scope);
    void cancel();

  signals:
    // Positions in key order; `complete` is false for the first part of a longer result.
    void found(const std::vector<std::uint32_t>& positions, bool complete);

  private:
    void deliver(std::uint64_t generation, std::vector<std::uint32_t> positions, bool complete);

    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    std::uint64_t generation_ = 0;
};
