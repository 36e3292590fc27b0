#pragma once

#include <QObject>
#include <memory>

class QAction;
class TForm1;
class WordListWindow;

// The word list of the main window: its items «Список слов» and «Найти в словаре» in the window
// menu with their shortcuts, its state in the options (open or not, its place, where it
// searches), and its window, made only when first opened. While closed it costs the main window
// nothing.
class WordList : public QObject {
    Q_OBJECT
  public:
    explicit WordList(TForm1& form);
    ~WordList() override;

    // Opens the list when it was open at the last close; called once the dictionaries are loaded.
    void restore();
    void setOpen(bool open);
    bool isOpen() const;
    WordListWindow* window() const { return window_.get(); }

    QAction* action;
    // Opens the list with the keyboard in its search box.
    QAction* searchAction;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createWindow();
    void follow();
    void followTab(int tab);
    void choose(const QString& word);
    void keepPlace();

    TForm1& form_;
    int dictionaryIndex_ = 0; // followed while closed too
    bool open_ = false;
    std::unique_ptr<WordListWindow> window_;
};
