#pragma once

#include "Dictionary.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class MeaningSearch;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class WordListModel;

// The word list beside the main window: the words of one dictionary in key order, following the
// word field as the user types, and a search in the words or the meanings. A chosen word is
// handed to the main window through wordChosen.
class WordListWindow : public QWidget {
    Q_OBJECT
  public:
    explicit WordListWindow(QWidget* parent);
    ~WordListWindow() override;

    // The dictionary to show; it must outlive this window or the next call.
    void setDictionary(const Dictionary* dictionary);
    // Shows the words that begin with `word` (lower-cased, е and ё alike), the first selected,
    // or, when none does, every word with the place where it would stand selected.
    void followWord(const QString& word);
    // Moves the selection by `rows` (the word field's Up and Down keys).
    void moveSelection(int rows);
    // 0: search in the meanings, 1: in the words.
    int searchScope() const;
    void setSearchScope(int scope);
    QString selectedWord() const;

    QLineEdit* searchBox() const { return searchBox_; }
    QListView* listView() const { return list_; }

  signals:
    // A word to put into the word field; an empty one only sends the focus back there.
    void wordChosen(const QString& word);
    // The user closed the window, or moved or resized it.
    void closedByUser();
    void placeChanged();
    void scopeChanged(int scope);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void createControls();
    void bindEvents();
    void refresh();
    void runSearch();
    void showFound(const std::vector<std::uint32_t>& positions, bool complete);
    void select(int row);
    void chooseRow(int row);

    QLineEdit* searchBox_;
    QComboBox* scopeBox_;
    QListView* list_;
    QLabel* status_;
    WordListModel* model_;
    MeaningSearch* search_;
    const Dictionary* dictionary_ = nullptr;
    QString word_;
};
