#pragma once

#include "InformationWindow.h"

class ClickableLabel;
class PictureBox;
class QGroupBox;
class QLabel;
class QUrl;
class WebLabel;

// "Авторы": the authors, each name turning into a pseudonym under the pointer, two contact
// addresses that start a mail message, and the link to the program's community page.
class TForm6 : public InformationWindow {
    Q_OBJECT
  public:
    explicit TForm6(QWidget* parent = nullptr);
    ~TForm6() override;

    // "mailto:" with the address percent-encoded and the subject "Vyaznoslov".
    static QUrl mailUrl(const QString& address);

    // Handlers.
    void Label6MouseEnter();
    void Label6MouseLeave();
    void Label8MouseEnter();
    void Label8MouseLeave();
    void sWebLabel1Click();
    void sWebLabel2Click();
    void Label9Click();

    // Components, named as the skins address them.
    QGroupBox* sGroupBox1 = nullptr;
    PictureBox* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    ClickableLabel* Label6 = nullptr;
    QLabel* Label4 = nullptr;
    ClickableLabel* Label8 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    WebLabel* sWebLabel1 = nullptr;
    WebLabel* sWebLabel2 = nullptr;
    QLabel* Label10 = nullptr;
    WebLabel* Label9 = nullptr;

  private:
    void createGroupBox();
    void createPicture();
    void createLabels();
    void createLinks();
    void describeControls();
    void connectHandlers();
    template <typename Label> Label* createLabel(const QString& name, QPoint position, const QString& text);
};

extern TForm6* Form6;
