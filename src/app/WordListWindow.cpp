#include "WordListWindow.h"

#include "LowerCase.h"
#include "MeaningSearch.h"
#include "WordListModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kTitle = QStringLiteral("Список слов");
// How many words the list shows on each side of the place of a word it does not know: fewer
// than a batch of its layout, so that the place is laid out at once and can be scrolled to.
constexpr std::size_t kAround = 100;
} // namespace

WordListWindow::WordListWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("WordListWindow"));
    setWindowTitle(kTitle);
    setAccessibleName(kTitle);
    // Opening the list leaves the typing in the word field.
    setAttribute(Qt::WA_ShowWithoutActivating);
    createControls();
    bindEvents();
    resize(280, 360);
}

WordListWindow::~WordListWindow() {
    // The search thread reads the dictionary: it ends before anything else here does.
    search_->cancel();
}

void WordListWindow::createControls() {
    auto* searchLabel = new QLabel(QStringLiteral("&Искать:"), this);
    searchBox_ = new QLineEdit(this);
    searchBox_->setObjectName(QStringLiteral("WordSearchBox"));
    searchBox_->setAccessibleName(QStringLiteral("Искать в словаре"));
    searchBox_->setPlaceholderText(QStringLiteral("часть значения или слова"));
    searchBox_->setClearButtonEnabled(true);
    // The line edit's own clear button, named for a screen reader.
    for (QToolButton* button : searchBox_->findChildren<QToolButton*>())
        button->setAccessibleName(QStringLiteral("Очистить поиск"));
    searchLabel->setBuddy(searchBox_);

    scopeBox_ = new QComboBox(this);
    scopeBox_->setObjectName(QStringLiteral("WordSearchScope"));
    scopeBox_->setAccessibleName(QStringLiteral("Где искать"));
    scopeBox_->addItem(QStringLiteral("в значениях"));
    scopeBox_->addItem(QStringLiteral("в словах"));

    model_ = new WordListModel(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("WordList"));
    list_->setAccessibleName(QStringLiteral("Слова словаря"));
    // Every row the same height: the view then never measures a million of them.
    list_->setUniformItemSizes(true);
    // Laid out a batch at a time between events: a keystroke never waits for a long run of words.
    list_->setLayoutMode(QListView::Batched);
    list_->setBatchSize(256);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setModel(model_);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("WordListStatus"));
    status_->setAccessibleName(QStringLiteral("Итог поиска"));

    search_ = new MeaningSearch(this);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(searchBox_, 1);
    searchRow->addWidget(scopeBox_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->addLayout(searchRow);
    column->addWidget(list_, 1);
    column->addWidget(status_);
    setTabOrder(searchBox_, scopeBox_);
    setTabOrder(scopeBox_, list_);
}

void WordListWindow::bindEvents() {
    connect(searchBox_, &QLineEdit::textChanged, this, [this] { runSearch(); });
    connect(searchBox_, &QLineEdit::returnPressed, this, [this] { chooseRow(list_->currentIndex().row()); });
    connect(scopeBox_, &QComboBox::currentIndexChanged, this, [this](int scope) {
        emit scopeChanged(scope);
        runSearch();
    });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { chooseRow(index.row()); });
    connect(list_, &QListView::activated, this, [this](const QModelIndex& index) { chooseRow(index.row()); });
    connect(search_, &MeaningSearch::found, this,
            [this](const std::vector<std::uint32_t>& positions, bool complete) {
                showFound(positions, complete);
            });
}

void WordListWindow::setDictionary(const Dictionary* dictionary) {
    if (dictionary == dictionary_)
        return;
    search_->cancel();
    dictionary_ = dictionary;
    refresh();
}

void WordListWindow::followWord(const QString& word) {
    word_ = lowerCaseKey(word);
    if (searchBox_->text().isEmpty())
        refresh();
}

int WordListWindow::searchScope() const {
    return scopeBox_->currentIndex();
}

void WordListWindow::setSearchScope(int scope) {
    scopeBox_->setCurrentIndex(scope == 1 ? 1 : 0);
}

QString WordListWindow::selectedWord() const {
    return model_->wordAt(list_->currentIndex().row());
}

void WordListWindow::moveSelection(int rows) {
    const int count = model_->rowCount();
    if (count == 0)
        return;
    select(std::clamp(list_->currentIndex().row() + rows, 0, count - 1));
}

// The words that follow the word field, or the search's result.
void WordListWindow::refresh() {
    if (!searchBox_->text().isEmpty()) {
        runSearch();
        return;
    }
    if (dictionary_ == nullptr || dictionary_->words.isEmpty()) {
        model_->showKeys(nullptr, {});
        status_->setText(QStringLiteral("В словаре нет слов"));
        return;
    }
    const WordIndex& words = dictionary_->words;
    WordListModel::Ranges ranges = words.prefixRangesAlike(word_);
    if (!ranges.empty() && !word_.isEmpty()) {
        model_->showKeys(dictionary_, std::move(ranges));
        select(0);
        status_->setText(QStringLiteral("Начинаются так: %1").arg(model_->rowCount()));
        return;
    }
    if (word_.isEmpty()) {
        model_->showKeys(dictionary_, {{0, words.size()}});
        select(0);
        status_->setText(QStringLiteral("Слов: %1").arg(words.size()));
        return;
    }
    // No word begins so: the words around the place where it would stand, that place selected.
    // Around it only: a view lays out every row it is given, a million of them at each keystroke.
    const std::size_t place = std::min(words.lowerBound(word_), words.size() - 1);
    const std::size_t first = place - std::min(place, kAround);
    model_->showKeys(dictionary_, {{first, std::min(words.size(), place + kAround)}});
    select(static_cast<int>(place - first));
    status_->setText(QStringLiteral("Такого слова нет; рядом с ним"));
}

void WordListWindow::runSearch() {
    const QString text = searchBox_->text();
    if (text.isEmpty()) {
        search_->cancel();
        refresh();
        return;
    }
    if (dictionary_ == nullptr || dictionary_->words.isEmpty()) {
        search_->cancel();
        showFound({}, true);
        return;
    }
    status_->setText(QStringLiteral("Ищу…"));
    search_->start(dictionary_, text,
                   scopeBox_->currentIndex() == 1 ? WordIndex::InWords : WordIndex::InMeanings);
}

void WordListWindow::showFound(const std::vector<std::uint32_t>& positions, bool complete) {
    model_->showFound(dictionary_, positions, searchBox_->text());
    if (!positions.empty())
        select(0);
    if (!complete)
        status_->setText(QStringLiteral("Найдено пока: %1; ищу дальше…").arg(positions.size()));
    else if (positions.empty())
        status_->setText(QStringLiteral("Ничего не найдено"));
    else
        status_->setText(QStringLiteral("Найдено: %1").arg(positions.size()));
}

void WordListWindow::select(int row) {
    const QModelIndex index = model_->index(row);
    list_->setCurrentIndex(index);
    list_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void WordListWindow::chooseRow(int row) {
    const QString word = model_->wordAt(row);
    if (!word.isEmpty())
        emit wordChosen(word);
}

void WordListWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    search_->cancel();
    emit closedByUser();
}

void WordListWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (isVisible())
        emit placeChanged();
}

void WordListWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible())
        emit placeChanged();
}

void WordListWindow::keyPressEvent(QKeyEvent* event) {
    // The search box hands Up and Down to the list; Escape goes back to the word field.
    if (searchBox_->hasFocus() && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        moveSelection(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        emit wordChosen(QString());
        return;
    }
    QWidget::keyPressEvent(event);
}
