#include "MainForm.h"

#include "AboutProgramForm.h"
#include "AccessibleInterfaces.h"
#include "Anchors.h"
#include "Application.h"
#include "ClearFieldButton.h"
#include "ClipboardLookup.h"
#include "DesignFont.h"
#include "FormPopup.h"
#include "GuardedHandler.h"
#include "HintManager.h"
#include "LowerCase.h"
#include "NativeWindow.h"
#include "OuterBounds.h"
#include "ResultView.h"
#include "ResultZoom.h"
#include "SkinManager.h"
#include "TabSwitchKeys.h"
#include "Unit6.h"
#include "WindowStacking.h"
#include "WordEdit.h"
#include "WordHistory.h"
#include "WordList.h"
#include "WordMapBinding.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

TForm1* Form1 = nullptr;

namespace {
// The window's texts.
const QString cyrillicLetters = QStringLiteral("ёйцукенгшщзхъфывапролджэячсмитьбю");
const QString latinLetters = QStringLiteral("qwertyuiopasdfghjklzxcvbnm");
const QString digits = QStringLiteral("1234567890");
const QString digitHint = QStringLiteral("Вводить цыфры бесполезно");
// What assistive technology calls the controls that show no caption of their own.
const QString resultAreaName = QStringLiteral("Значение слова");
const QString clearButtonName = QStringLiteral("Очистить поле");
constexpr int digitHintMilliseconds = 500;
constexpr int protoRootsTab = 2;

// The client area as designed; the window may grow from there, never below its minimum.
constexpr QSize designedClientSize(422, 270);
constexpr QSize minimumWindowSize(430, 320);

template <typename Control> Control* named(Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}
} // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), settings(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\")), options(settings.key) {
    setObjectName(QStringLiteral("Form1"));
    setFont(designFont());
    installAccessibleInterfaces();
    createControls();
    createMenus();
    describeControls();
    createComponents();
    bindEvents();
    wordList = std::make_unique<WordList>(*this);
    wordMap = new WordMapBinding(options, ggg1, sGroupBox1, Memo1, [this] { sEdit1Change(wordMap); });
    createLookupAids();
    // The designed client area below the menu bar, at the design place; the minimum holds for
    // the window with its frame, so it grows the window only as far as it must.
    resize(designedClientSize.width(), designedClientSize.height() + menuBar()->sizeHint().height());
    move(0, 0);
    fitCaptions();
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::createControls() {
    auto* client = named(new QWidget(this), "ClientArea");
    setCentralWidget(client);
    // Controls are placed in the designed client area and anchored there; the anchors then
    // keep their distances to the edges whatever size the window gets.
    client->resize(designedClientSize);

    sPageControl1 = named(new QTabWidget(client), "sPageControl1");
    sPageControl1->setGeometry(8, 8, 406, 254);
    sTabSheet1 = named(new QWidget, "sTabSheet1");
    sTabSheet2 = named(new QWidget, "sTabSheet2");
    sTabSheet3 = named(new QWidget, "sTabSheet3");
    sPageControl1->addTab(sTabSheet1, QStringLiteral("Перевод славянских слов"));
    sPageControl1->addTab(sTabSheet2, QStringLiteral("Перевод английских слов"));
    sPageControl1->addTab(sTabSheet3, QStringLiteral("Словарь пракорней"));
    sPageControl1->setCurrentIndex(0);
    Anchors::set(sPageControl1, Anchors::all());

    // The group boxes belong to the window and lie over the page area, the same on every tab.
    sGroupBox2 = named(new QGroupBox(QStringLiteral("Слово"), client), "sGroupBox2");
    sGroupBox2->setGeometry(15, 31, 392, 63);
    Anchors::set(sGroupBox2, Anchors::Left | Anchors::Top | Anchors::Right);

    sEdit1 = named(new WordEdit(sGroupBox2), "sEdit1");
    sEdit1->setGeometry(7, 15, 379, 21);
    QPalette editColours = sEdit1->palette();
    editColours.setColor(QPalette::Base, Qt::white);
    editColours.setColor(QPalette::Text, Qt::black);
    sEdit1->setPalette(editColours);
    Anchors::set(sEdit1, Anchors::Left | Anchors::Top | Anchors::Right);

    sCheckBox1 = named(new QCheckBox(QStringLiteral("Добавлять к значению слова перевод "
                                                    "состовляющих слогов"),
                                     sGroupBox2),
                       "sCheckBox1");
    sCheckBox1->setGeometry(7, 38, 340, 19);
    Anchors::set(sCheckBox1, Anchors::Left | Anchors::Top | Anchors::Right);

    sGroupBox1 = named(new QGroupBox(QStringLiteral("Значение слова"), client), "sGroupBox1");
    sGroupBox1->setGeometry(15, 94, 392, 161);
    Anchors::set(sGroupBox1, Anchors::all());

    Memo1 = named(new ResultView(sGroupBox1), "Memo1");
    Memo1->setText(QStringLiteral("Memo1"));
    auto* fill = new QVBoxLayout(sGroupBox1);
    fill->setContentsMargins(2, 0, 2, 2);
    fill->addWidget(Memo1);

    // Designed on the window; the creation handler moves it into the word field.
    Image1 = named(new ClearFieldButton(client), "Image1");
    Image1->move(411, 0);
    Anchors::set(Image1, Anchors::Top | Anchors::Right);

    setTabOrder(sPageControl1, Memo1);
    setTabOrder(Memo1, sEdit1);
    setTabOrder(sEdit1, sCheckBox1);
}

void TForm1::createMenus() {
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    // "&" marks the access key (Alt+Ф, Alt+О, Alt+П, then the item's letter); the menus show the
    // captions without it.
    ccc1 = named(menuBar()->addMenu(QStringLiteral("&Файл")), "ccc1");
    N01 = named(ccc1->addAction(QStringLiteral("Словарь &русских слов")), "N01");
    N02 = named(ccc1->addAction(QStringLiteral("Словарь &английских слов")), "N02");
    N03 = named(ccc1->addAction(QStringLiteral("Словарь &пракорней")), "N03");
    N4 = named(ccc1->addAction(QStringLiteral("&Выход")), "N4");
    // Spelled out rather than QKeySequence::Quit, which is empty on Windows.
    N4->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    ggg1 = named(menuBar()->addMenu(QStringLiteral("&Окно")), "ggg1");
    AllOnTop = named(ggg1->addAction(QStringLiteral("&Поверх всех окон")), "AllOnTop");
    AllOnTop->setCheckable(true);
    // The skin choice lives in the title-bar menu; X11 and Wayland give a program none, so there
    // it closes the window menu.
    SkinMenu = named(new QMenu(QStringLiteral("&Доступные скины"), this), "SkinMenu");
    if (!placeInSystemMenu(this, SkinMenu)) {
        ggg1->addSeparator();
        ggg1->addMenu(SkinMenu);
    }

    u1 = named(menuBar()->addMenu(QStringLiteral("&Помощь")), "u1");
    N2 = named(u1->addAction(QStringLiteral("&О программе")), "N2");
    N2->setShortcut(QKeySequence(Qt::Key_F1));
    N3 = named(u1->addAction(QStringLiteral("О &разработчиках")), "N3");
}

// Names for assistive technology where a control shows none, and the clear-field button's place
// in the Tab order: right after the word field it belongs to.
void TForm1::describeControls() {
    // A tab's page is read by its tab's caption.
    for (int tab = 0; tab < sPageControl1->count(); ++tab)
        sPageControl1->widget(tab)->setAccessibleName(sPageControl1->tabText(tab));
    Memo1->setAccessibleName(resultAreaName);
    Image1->setAccessibleName(clearButtonName);
    setTabOrder(sEdit1, Image1);
    setTabOrder(Image1, sCheckBox1);
}

void TForm1::createComponents() {
    sHintTimer1 = named(new QTimer(this), "sHintTimer1");
    sHintManager1 = named(new HintManager(this), "sHintManager1");
    sSkinManager1 = named(new SkinManager(this), "sSkinManager1");
    sSkinManager1->populateSkinMenu(SkinMenu);
}

void TForm1::bindEvents() {
    connect(sEdit1, &QLineEdit::textChanged, this, guarded([this] { sEdit1Change(sEdit1); }));
    connect(sEdit1, &WordEdit::OnEnter, this, guarded([this] { sEdit1Change(sEdit1); }));
    connect(sCheckBox1, &QCheckBox::toggled, this, guarded([this] { sEdit1Change(sCheckBox1); }));
    connect(sEdit1, &WordEdit::OnClick, this, guarded([this] { sEdit1Click(sEdit1); }));
    connect(sEdit1, &WordEdit::OnExit, this, guarded([this] { sEdit1Exit(sEdit1); }));
    connect(sEdit1, &WordEdit::OnKeyPress, this,
            [this](QChar& key) { runGuarded([&] { sEdit1KeyPress(sEdit1, key); }); });
    connect(Image1, &ClearFieldButton::clicked, this, guarded([this] { Image1Click(Image1); }));
    connect(Image1, &ClearFieldButton::pressedByKeyboard, this,
            [this] { sEdit1->setFocus(Qt::OtherFocusReason); });
    connect(sHintTimer1, &QTimer::timeout, this, guarded([this] { sHintTimer1Timer(sHintTimer1); }));
    connect(AllOnTop, &QAction::triggered, this, guarded([this] {
                // Qt flips a checkable item's mark before it reports the click; the command
                // decides by the mark as it was.
                AllOnTop->setChecked(!AllOnTop->isChecked());
                AllOnTopClick(AllOnTop);
            }));
    connect(N01, &QAction::triggered, this, guarded([this] { N01Click(N01); }));
    connect(N02, &QAction::triggered, this, guarded([this] { N02Click(N02); }));
    connect(N03, &QAction::triggered, this, guarded([this] { N03Click(N03); }));
    connect(N4, &QAction::triggered, this, guarded([this] { N4Click(N4); }));
    connect(N2, &QAction::triggered, this, guarded([this] { N2Click(N2); }));
    connect(N3, &QAction::triggered, this, guarded([this] { N3Click(N3); }));
    addTabSwitchKeys(this, sPageControl1);
    connect(sSkinManager1, &SkinManager::skinChanged, this, [this] { fitCaptions(); });
}

// After the window's own menu items: the clipboard, the history and the result's size.
void TForm1::createLookupAids() {
    const auto show = [this](const QString& word) { lookUpFromOutside(word, false); };
    ggg1->addSeparator();
    clipboardLookup = new ClipboardLookup(options, show, this);
    clipboardLookup->addActions(ggg1);
    ggg1->addSeparator();
    history = new WordHistory(options, this);
    history->attach(this, sEdit1, ggg1, show);
    ggg1->addSeparator();
    zoom = new ResultZoom(options, Memo1, this);
    zoom->addActions(ggg1);
}

// --- window events ---

void TForm1::FormCreate() {
    setWindowTitle(QStringLiteral("Vyaznoslov v2.0"));
    // The button goes to the right end inside the word field, 2 pixels from its top and right.
    // It lies over the field rather than in it: a child of the field would hand the field the
    // keyboard focus on every click, and the button must leave the focus where it is.
    Image1->setParent(sGroupBox2);
    Image1->move(sEdit1->x() + sEdit1->width() - Image1->width() - 2, sEdit1->y() + 2);
    Image1->raise();
    Image1->setVisible(true);
    Anchors::set(Image1, Anchors::Top | Anchors::Right);
    // Typed text stops short of the button instead of running under it.
    sEdit1->setTextMargins(0, 0, Image1->width() + 2, 0);
    // The options first: what they turn on is in place when the restored word is analysed.
    options.Load();
    settings.Load();
}

void TForm1::FormShow() {
    QString fileName;
    try {
        fileName = QStringLiteral("charrus.vzn");
        dictionaries[0].Load(fileName);
        fileName = QStringLiteral("chareng.vzn");
        dictionaries[1].Load(fileName);
        fileName = QStringLiteral("charroot.vzn");
        dictionaries[2].Load(fileName);
    } catch (const DictionaryError& error) {
        showMessage(error.message() + QStringLiteral(" (") + fileName + QStringLiteral(")"));
        Close();
    }
    sEdit1Change(this);
    if (Form7)
        Form7->ShowModal();
    wordList->restore();
}

void TForm1::FormClose() {
    settings.Save();
    options.Save();
}

void TForm1::Close() {
    close();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only a real change from hidden to shown; the window system's own show events (a window
    // restored from the task bar) are not the window being shown.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    // While an information window has taken the window out of use, the window manager's close
    // request (the title bar's button, Alt+F4) is input like any other, and is refused.
    if (event->spontaneous() && !isEnabled()) {
        event->ignore();
        return;
    }
    // A failing save is reported, and the window closes all the same: the user can always quit.
    runGuarded([this] { FormClose(); });
    event->accept();
    if (Application::mainForm() == this)
        Application::terminate();
}

void TForm1::setFormStyle(int style) {
    formStyle_ = style == fsStayOnTop ? fsStayOnTop : fsNormal;
    setStaysOnTop(this, formStyle_ == fsStayOnTop);
}

// --- control events ---

void TForm1::sEdit1Change(QObject*) {
    Memo1->Lines().Clear();
    if (sEdit1->text().isEmpty()) {
        wordMap->clear();
        return;
    }
    // Writing back a changed text runs this handler once more, nested, on the lower-case word.
    // An equal text is not written: that would wipe the field's undo history.
    if (const QString lowerCase = lowerCaseKey(sEdit1->text()); lowerCase != sEdit1->text())
        sEdit1->setText(lowerCase);
    const QString word = sEdit1->text();
    sEdit1->setCursorPosition(static_cast<int>(word.size()));
    Image1->setVisible(false);
    if (sPageControl1->currentIndex() != protoRootsTab) {
        Image1->setVisible(true);
        if (cyrillicLetters.contains(word.front()))
            sPageControl1->setCurrentIndex(0);
        if (latinLetters.contains(word.front()))
            sPageControl1->setCurrentIndex(1);
    }
    const int tab = sPageControl1->currentIndex();
    if (tab < 0 || tab >= static_cast<int>(dictionaries.size()))
        return; // no tab selected: no dictionary to ask
    const Dictionary& dictionary = dictionaries[static_cast<std::size_t>(tab)];
    if (!wordMap->showAnalysis(dictionary, word, Memo1->Lines(), sCheckBox1->isChecked()))
        dictionary.Translate(word, Memo1->Lines(), sCheckBox1->isChecked());
}

void TForm1::sEdit1KeyPress(QObject*, QChar& Key) {
    if (digits.contains(Key)) {
        Key = QChar(0);
        ShowTimedHint(digitHint, sEdit1, digitHintMilliseconds);
    }
}

void TForm1::sEdit1Click(QObject*) {
    if (selectAllDone_)
        return;
    sEdit1->selectAll();
    selectAllDone_ = true;
}

void TForm1::sEdit1Exit(QObject*) {
    selectAllDone_ = false;
}

void TForm1::Image1Click(QObject* Sender) {
    sEdit1->setText(QString());
    sEdit1Change(Sender);
}

void TForm1::lookUpFromOutside(const QString& word, bool activate) {
    // The word shown so far stays one step back; the new one is complete, with no pause to wait.
    history->recordField();
    const QString before = sEdit1->text();
    sEdit1->selectAll();
    sEdit1->insert(word);
    // The same word again still shows its analysis, in place of a listing.
    if (sEdit1->text() == before)
        sEdit1Change(sEdit1);
    history->recordField();
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    if (activate)
        activateWindow();
}

void TForm1::ShowTimedHint(const QString& text, QWidget* control, int milliseconds) {
    if (sHintTimer1->isActive())
        return;
    sHintManager1->ShowHint(control, text);
    sHintTimer1->setInterval(milliseconds);
    sHintTimer1->start();
}

void TForm1::sHintTimer1Timer(QObject*) {
    sHintManager1->HideHint();
    sHintTimer1->stop();
}

void TForm1::AllOnTopClick(QObject*) {
    if (AllOnTop->isChecked()) {
        setFormStyle(fsNormal);
        AllOnTop->setChecked(false);
    } else {
        setFormStyle(fsStayOnTop);
        AllOnTop->setChecked(true);
    }
}

void TForm1::N01Click(QObject*) {
    dictionaries[0].ListAll(Memo1->Lines());
    wordMap->listingShown();
}
void TForm1::N02Click(QObject*) {
    dictionaries[1].ListAll(Memo1->Lines());
    wordMap->listingShown();
}
void TForm1::N03Click(QObject*) {
    dictionaries[2].ListAll(Memo1->Lines());
    wordMap->listingShown();
}

void TForm1::N4Click(QObject*) {
    Close();
}

void TForm1::N2Click(QObject*) {
    if (!Form5)
        return;
    takeOutOfUse();
    Form5->show();
}

void TForm1::N3Click(QObject*) {
    if (!Form6)
        return;
    takeOutOfUse();
    Form6->show();
}

void TForm1::takeOutOfUse() {
    // Disabling the window takes the focus from its control; the control gets it back when the
    // window is enabled again, as if the window had only been inactive meanwhile.
    activeControl_ = focusWidget();
    setEnabled(false);
}

// The design leaves room for the design font and its narrow stand-ins. A wider font (a system
// with DejaVu Sans alone) widens the window and its minimum until the tabs show side by side and
// the check box's caption whole; the controls follow the width through their anchors.
void TForm1::fitCaptions() {
    // Measured as the skin's style sheet draws them.
    ensurePolished();
    const int client = centralWidget()->width();
    // The client width at which a control of this width gets the width it wants.
    const auto clientFor = [client](const QWidget* control, int wanted) {
        return client - control->width() + wanted;
    };
    // A tab row narrower than its tabs scrolls them and cuts the last caption.
    const int needed = std::max(clientFor(sPageControl1, sPageControl1->tabBar()->sizeHint().width()),
                                clientFor(sCheckBox1, sCheckBox1->sizeHint().width()));
    const int frameAllowance = minimumWindowSize.width() - designedClientSize.width();
    OuterBounds::setMinimumSize(this, QSize(std::max(minimumWindowSize.width(), needed + frameAllowance),
                                            minimumWindowSize.height()));
    if (needed > client)
        resize(width() + needed - client, height());
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::EnabledChange || !isEnabled())
        return;
    QWidget* control = std::exchange(activeControl_, nullptr);
    if (control && control->isEnabled() && !focusWidget())
        control->setFocus(Qt::ActiveWindowFocusReason);
}
