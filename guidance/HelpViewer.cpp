#include "HelpViewer.h"

#include "widgets/GraphicButton.h"
#include "widgets/Look.h"
#include "widgets/Screen.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace {

struct Topic {
    const char* title;
    int firstMemo;
    int topic; // 0: one page
};

// gb7..gb12
constexpr Topic topics[] = {
    { "Instrucciones generales", 1, 1 },
    { "Examen por materia", 2, 2 },
    { "Resultados examen por materia", 3, 0 },
    { "Examen general", 4, 3 },
    { "Resultados examen general", 5, 0 },
    { "Calificaciones", 6, 0 },
};

const QString generalTitle = QStringLiteral("Instrucciones generales");
const QString subjectTitle = QStringLiteral("Examen por materia");
const QString generalExamTitle = QStringLiteral("Examen general");

}

HelpViewer::HelpViewer(Screen* screen)
    : QObject(screen)
{
    auto* panel = new QFrame(screen);
    panel->setObjectName(QStringLiteral("helpPanel"));
    panel->setGeometry(284, 118, 494, 430);
    panel->setStyleSheet(QStringLiteral(
        "QFrame#helpPanel { background: white; border: 1px solid rgb(220,222,228); border-radius: 8px; }"));

    // The focus sink draws nothing, so a caret in it never shows.
    auxiliar = new QLineEdit(screen);
    auxiliar->setObjectName(QStringLiteral("auxiliar"));
    auxiliar->setGeometry(-20, -20, 4, 4); // outside the window: focusable, never seen
    auxiliar->setFrame(false);
    auxiliar->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: transparent; border: none; }"));

    for (int i = 0; i < 6; ++i) {
        auto* link = new GraphicButton(
            QStringLiteral("gb%1").arg(7 + i), QString::fromUtf8(topics[i].title), screen, GraphicButton::Style::Link);
        link->setGeometry(36, 150 + i * 44, 230, 34);
        connect(link, &GraphicButton::clicked, this, [this, i] { openTopic(7 + i); });
        links[i] = link;
    }

    Label1 = new QLabel(screen);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(300, 130, 460, 32);
    Label1->setFont(look::font(20, true));
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, look::maroon);
    Label1->setPalette(pal);

    for (int i = 0; i < 11; ++i) {
        auto* memo = new QTextEdit(screen);
        memo->setObjectName(QStringLiteral("Memo%1").arg(i + 1));
        memo->setGeometry(300, 170, 460, 320);
        memo->setReadOnly(true);
        memo->setFrameShape(QFrame::NoFrame);
        memo->setFocusPolicy(Qt::NoFocus);
        memo->setTextInteractionFlags(Qt::NoTextInteraction);
        memo->viewport()->setCursor(Qt::ArrowCursor);
        memo->setFont(look::font(15));
        memo->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: rgb(96,96,100); }"));
        memo->setHtml(help::pageText(i + 1));
        memo->viewport()->installEventFilter(this);
        memos[i] = memo;
    }

    jvg20 = new GraphicButton(
        QStringLiteral("jvg20"), QStringLiteral("Página anterior"), screen, GraphicButton::Style::Picture);
    jvg20->setPicture(QStringLiteral("arrow-prev.svg"));
    jvg20->setGeometry(680, 500, 32, 32);
    jvg21 = new GraphicButton(
        QStringLiteral("jvg21"), QStringLiteral("Página siguiente"), screen, GraphicButton::Style::Picture);
    jvg21->setPicture(QStringLiteral("arrow-next.svg"));
    jvg21->setGeometry(724, 500, 32, 32);
    connect(jvg20, &GraphicButton::clicked, this, &HelpViewer::previousPage);
    connect(jvg21, &GraphicButton::clicked, this, &HelpViewer::nextPage);

    reset();
}

bool HelpViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        focusSink(); // a page cannot be selected or edited
    return QObject::eventFilter(watched, event);
}

void HelpViewer::focusSink()
{
    auxiliar->clear();
    auxiliar->setFocus();
}

void HelpViewer::showOnly(int memo, const QString& title)
{
    Label1->setText(title);
    Label1->show();
    for (int i = 0; i < 11; ++i)
        memos[i]->setVisible(i + 1 == memo);
    focusSink();
}

int HelpViewer::visiblePage() const
{
    for (int i = 0; i < 11; ++i)
        if (!memos[i]->isHidden())
            return i + 1;
    return 0;
}

void HelpViewer::reset()
{
    HelpPage = 0;
    HelpTopic = 1;
    showOnly(1, generalTitle);
    jvg21->show();
    jvg20->hide();
}

void HelpViewer::openTopic(int link)
{
    const Topic& t = topics[link - 7];
    HelpPage = 0;
    HelpTopic = t.topic;
    if (link == 8 || link == 10)
        HelpLongTopic = 0;
    showOnly(t.firstMemo, QString::fromUtf8(t.title));
    jvg20->hide();
    jvg21->setVisible(t.topic != 0);
}

void HelpViewer::nextPage()
{
    HelpPage = HelpPage + 1;
    if (HelpPage < 2) {
        if (HelpTopic == 1)
            showOnly(7, generalTitle);
        else if (HelpTopic == 2)
            showOnly(8, subjectTitle);
        else if (HelpTopic == 3)
            showOnly(9, generalExamTitle);
        jvg20->show();
        jvg21->setVisible(HelpTopic == 2 || HelpTopic == 3);
        if (HelpTopic == 2)
            HelpLongTopic = 4;
        else if (HelpTopic == 3)
            HelpLongTopic = 5;
    } else {
        if (HelpLongTopic == 4)
            showOnly(10, subjectTitle);
        else if (HelpLongTopic == 5)
            showOnly(11, generalExamTitle);
        jvg21->hide();
        jvg20->show();
    }
}

void HelpViewer::previousPage()
{
    if (HelpPage == 1) {
        HelpPage = 0;
        if (HelpTopic == 1)
            showOnly(1, generalTitle);
        else if (HelpTopic == 2)
            showOnly(2, subjectTitle);
        else if (HelpTopic == 3)
            showOnly(4, generalExamTitle);
        jvg21->show();
        jvg20->hide();
    } else if (HelpPage == 2) {
        HelpPage = 1;
        if (HelpLongTopic == 4) {
            showOnly(8, subjectTitle);
            HelpTopic = 2;
        } else if (HelpLongTopic == 5) {
            showOnly(9, generalExamTitle);
            HelpTopic = 3;
        }
        jvg20->show();
        jvg21->show();
    }
}

void HelpViewer::hidePages()
{
    Label1->hide();
    for (QTextEdit* m : memos)
        m->hide();
}
