#include "MeaningSearch.h"

#include <QMetaObject>

MeaningSearch::MeaningSearch(QObject* parent) : QObject(parent) {}

MeaningSearch::~MeaningSearch() {
    cancel();
}

void MeaningSearch::cancel() {
    ++generation_;
    if (cancelled_)
        cancelled_->store(true);
    // A cancelled search ends within a few thousand units of its scan.
    if (thread_.joinable())
        thread_.join();
}

void MeaningSearch::start(const Dictionary* dictionary, const QString& text, WordIndex::SearchScope scope) {
    cancel();
    // The key order is made here, on this thread: the search thread then only reads it.
    dictionary->words.prepareKeyOrder();
    cancelled_ = std::make_shared<std::atomic<bool>>(false);
    const std::uint64_t generation = generation_;
    thread_ = std::thread([this, dictionary, text, scope, generation, cancelled = cancelled_] {
        std::vector<std::uint32_t> first =
            dictionary->words.searchFirst(text, scope, kFirstMatches, kFirstWithin);
        if (first.size() < kFirstMatches && dictionary->words.size() <= kFirstWithin) {
            // That was the whole dictionary.
            deliver(generation, std::move(first), true);
            return;
        }
        deliver(generation, std::move(first), false);
        std::vector<std::uint32_t> all = dictionary->words.search(text, scope, cancelled.get());
        if (!cancelled->load())
            deliver(generation, std::move(all), true);
    });
}

// Called on the search thread; the result is handed to this object's thread, which drops it when
// a newer search has started since.
void MeaningSearch::deliver(std::uint64_t generation, std::vector<std::uint32_t> positions, bool complete) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, positions = std::move(positions), complete] {
            if (generation == generation_)
                emit found(positions, complete);
        },
        Qt::QueuedConnection);
}
