#pragma once

#include "Dictionary.h"
#include "Options.h"
#include "Settings.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

class ClearFieldButton;
class ClipboardLookup;
class HintManager;
class QAction;
class QCheckBox;
class QGroupBox;
class QMenu;
class QTabWidget;
class QTimer;
class ResultView;
class ResultZoom;
class SkinManager;
class WordEdit;
class WordList;
class WordMapBinding;
class WordHistory;

// The main window: the word field, the tab of the dictionary to ask, the result area and the
// menu. It owns the settings store and the three dictionaries, loads the dictionaries when it is
// first shown and saves the settings whenever it closes. Controls carry their historical names as
// object names; the settings store finds them by those names.
class TForm1 : public QMainWindow {
    Q_OBJECT
    // The window style as the settings store keeps it: 0 normal, 3 always on top.
    Q_PROPERTY(int FormStyle READ FormStyle WRITE setFormStyle)
  public:
    static constexpr int fsNormal = 0;
    static constexpr int fsStayOnTop = 3;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    int FormStyle() const { return formStyle_; }
    void setFormStyle(int style);
    // The close request of the window (close button, "Выход", a failed dictionary).
    void Close();

    // Window events.
    void FormCreate();
    void FormShow();
    void FormClose();

    // Control events.
    void sEdit1Change(QObject* Sender);
    void sEdit1KeyPress(QObject* Sender, QChar& Key);
    void sEdit1Click(QObject* Sender);
    void sEdit1Exit(QObject* Sender);
    void Image1Click(QObject* Sender);
    void sHintTimer1Timer(QObject* Sender);
    void AllOnTopClick(QObject* Sender);
    void N01Click(QObject* Sender);
    void N02Click(QObject* Sender);
    void N03Click(QObject* Sender);
    void N4Click(QObject* Sender);
    void N2Click(QObject* Sender);
    void N3Click(QObject* Sender);

    // A word from outside the window (the command line, another program's clipboard) goes into
    // the word field as a paste would, and the window comes forward; activate also gives it the
    // keyboard focus.
    void lookUpFromOutside(const QString& word, bool activate);

    // Shows the hint balloon at a control for a while; a request while one shows is dropped.
    void ShowTimedHint(const QString& text, QWidget* control, int milliseconds);

    // Controls, as designed.
    QTabWidget* sPageControl1;
    QWidget* sTabSheet1;
    QWidget* sTabSheet2;
    QWidget* sTabSheet3;
    QGroupBox* sGroupBox2;
    WordEdit* sEdit1;
    QCheckBox* sCheckBox1;
    QGroupBox* sGroupBox1;
    ResultView* Memo1;
    ClearFieldButton* Image1;

    // Menu.
    QMenu* ccc1;
    QAction* N01;
    QAction* N02;
    QAction* N03;
    QAction* N4;
    QMenu* ggg1;
    QAction* AllOnTop;
    QMenu* SkinMenu;
    QMenu* u1;
    QAction* N2;
    QAction* N3;

    // Non-visual components.
    QTimer* sHintTimer1;
    HintManager* sHintManager1;
    SkinManager* sSkinManager1;

    // The word as a picture above the result area, off unless the user turns it on.
    WordMapBinding* wordMap;
    // Looking up from anywhere: the clipboard, the words looked up lately, the result's size.
    ClipboardLookup* clipboardLookup;
    WordHistory* history;
    ResultZoom* zoom;

    // Destroyed in reverse: the dictionaries first, then the settings.
    Settings settings;
    // What the program offers beyond the original window keeps its state here, apart from the
    // ten values of the settings key.
    Options options;
    std::array<Dictionary, 3> dictionaries;
    // Reads the dictionaries from a thread of its own: destroyed before them.
    std::unique_ptr<WordList> wordList;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void createControls();
    void createMenus();
    void describeControls();
    void createComponents();
    void bindEvents();
    void createLookupAids();
    // Disables the window while an information window is open, keeping its active control.
    void takeOutOfUse();
    // Widens the window and its minimum as far as the font's captions need.
    void fitCaptions();

    bool selectAllDone_ = false;
    int formStyle_ = fsNormal;
    QPointer<QWidget> activeControl_;
};

extern TForm1* Form1;
