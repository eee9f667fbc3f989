/*
 * Builds the help on its owner's screen and moves between pages by showing one text and hiding the
 * other ten. A link calls openTopic, which sets the topic and its first page; the arrows then work
 * from page, topic and longTopic to choose the next text. All of them go through showOnly, which
 * also sets the title and moves the focus to the hidden field. The arrows' visibility is part of
 * the logic, since it keeps the student from stepping past either end of a topic.
 */
#include "HelpViewer.h"

#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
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

// The titles the arrows set. They repeat three titles of the table above and have to match them,
// or the heading would change when a page is turned.
const QString generalTitle = QStringLiteral("Instrucciones generales");
const QString subjectTitle = QStringLiteral("Examen por materia");
const QString generalExamTitle = QStringLiteral("Examen general");

}

HelpViewer::HelpViewer(Screen* screen)
    : QObject(screen)
{
    // Created before the title and the pages, because later siblings are stacked on top; made
    // after them, its white background would cover the text.
    auto* panel = new QFrame(screen);
    panel->setObjectName(QStringLiteral("helpPanel"));
    panel->setGeometry(284, 118, 494, 430);
    panel->setStyleSheet(QStringLiteral(
        "QFrame#helpPanel { background: white; border: 1px solid rgb(220,222,228); border-radius: 8px; }"));

    // The focus sink draws nothing, so a caret in it never shows.
    focusField = new QLineEdit(screen);
    focusField->setObjectName(QStringLiteral("auxiliar"));
    focusField->setGeometry(-20, -20, 4, 4); // outside the window: it takes the focus, never seen
    focusField->setFocusPolicy(Qt::NoFocus); // given the focus by the viewer alone: never a Tab stop
    // Where the focus rests while a page is read: a reader says where it is, not "text".
    focusField->setAccessibleName(QStringLiteral("Ayuda"));
    focusField->setFrame(false);
    focusField->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; color: transparent; border: none; }"));

    for (int i = 0; i < 6; ++i) {
        auto* link = new GraphicButton(
            QStringLiteral("gb%1").arg(7 + i), QString::fromUtf8(topics[i].title), screen, GraphicButton::Style::Link);
        link->setGeometry(36, 150 + i * 44, 230, 34);
        // Link numbers start at 7, like the object names, so i = 2 opens link 9.
        connectGuarded(link, &GraphicButton::clicked, this, [this, i] { openTopic(7 + i); });
        links[i] = link;
    }

    titleLabel = new QLabel(screen);
    titleLabel->setObjectName(QStringLiteral("Label1"));
    titleLabel->setGeometry(300, 130, 460, 32);
    titleLabel->setFont(look::font(20, true));
    QPalette pal = titleLabel->palette();
    pal.setColor(QPalette::WindowText, look::maroon);
    titleLabel->setPalette(pal);

    for (int i = 0; i < 11; ++i) {
        auto* memo = new QTextEdit(screen);
        memo->setObjectName(QStringLiteral("Memo%1").arg(i + 1));
        memo->setAccessibleName(QStringLiteral("Texto de la ayuda"));
        memo->setGeometry(300, 170, 460, 320);
        memo->setReadOnly(true);
        memo->setFrameShape(QFrame::NoFrame);
        memo->setFocusPolicy(Qt::NoFocus);
        memo->setTextInteractionFlags(Qt::NoTextInteraction);
        memo->viewport()->setCursor(Qt::ArrowCursor);
        memo->setFont(look::font(15));
        memo->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: rgb(96,96,100); }"));
        memo->setHtml(help::pageText(i + 1));
        // A text edit receives its mouse events through its viewport, so the filter has to be
        // installed there.
        memo->viewport()->installEventFilter(this);
        pages[i] = memo;
    }

    previousButton = new GraphicButton(
        QStringLiteral("jvg20"), QStringLiteral("Página anterior"), screen, GraphicButton::Style::Picture);
    previousButton->setPicture(QStringLiteral("arrow-prev.svg"));
    previousButton->setGeometry(680, 500, 32, 32);
    nextButton = new GraphicButton(
        QStringLiteral("jvg21"), QStringLiteral("Página siguiente"), screen, GraphicButton::Style::Picture);
    nextButton->setPicture(QStringLiteral("arrow-next.svg"));
    nextButton->setGeometry(724, 500, 32, 32);
    connectGuarded(previousButton, &GraphicButton::clicked, this, &HelpViewer::previousPage);
    connectGuarded(nextButton, &GraphicButton::clicked, this, &HelpViewer::nextPage);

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
    // Drops whatever was typed while the field had the focus.
    focusField->clear();
    focusField->setFocus();
}

void HelpViewer::showOnly(int memo, const QString& title)
{
    titleLabel->setText(title);
    titleLabel->show();
    for (int i = 0; i < 11; ++i)
        pages[i]->setVisible(i + 1 == memo);
    focusSink();
}

int HelpViewer::visiblePage() const
{
    // isHidden is used because it gives the page chosen even while the whole screen is not
    // visible.
    for (int i = 0; i < 11; ++i)
        if (!pages[i]->isHidden())
            return i + 1;
    return 0;
}

void HelpViewer::reset()
{
    page = 0;
    topic = 1;
    showOnly(1, generalTitle);
    nextButton->show();
    previousButton->hide();
}

void HelpViewer::openTopic(int link)
{
    // link has to be 7 to 12, as there is no check. Link 9 takes entry 2: page 3, topic 0, no
    // arrows.
    const Topic& t = topics[link - 7];
    page = 0;
    topic = t.topic;
    // Links 8 and 10 open the three-page topics, whose longTopic is set again on reaching their
    // second page.
    if (link == 8 || link == 10)
        longTopic = 0;
    showOnly(t.firstMemo, QString::fromUtf8(t.title));
    previousButton->hide();
    nextButton->setVisible(t.topic != 0);
}

void HelpViewer::nextPage()
{
    // For topic 2 the first call gives page = 1, shows text 8 and sets longTopic to 4; the second
    // gives page = 2, shows text 10 and hides the next arrow. Topic 1 stops at text 7.
    page = page + 1;
    if (page < 2) {
        if (topic == 1)
            showOnly(7, generalTitle);
        else if (topic == 2)
            showOnly(8, subjectTitle);
        else if (topic == 3)
            showOnly(9, generalExamTitle);
        previousButton->show();
        nextButton->setVisible(topic == 2 || topic == 3);
        if (topic == 2)
            longTopic = 4;
        else if (topic == 3)
            longTopic = 5;
    } else {
        if (longTopic == 4)
            showOnly(10, subjectTitle);
        else if (longTopic == 5)
            showOnly(11, generalExamTitle);
        nextButton->hide();
        previousButton->show();
    }
}

void HelpViewer::previousPage()
{
    if (page == 1) {
        page = 0;
        if (topic == 1)
            showOnly(1, generalTitle);
        else if (topic == 2)
            showOnly(2, subjectTitle);
        else if (topic == 3)
            showOnly(4, generalExamTitle);
        nextButton->show();
        previousButton->hide();
    } else if (page == 2) {
        page = 1;
        // longTopic, set on the way forward, tells which second page to return to: 4 leads to text
        // 8, 5 to text 9.
        if (longTopic == 4) {
            showOnly(8, subjectTitle);
            topic = 2;
        } else if (longTopic == 5) {
            showOnly(9, generalExamTitle);
            topic = 3;
        }
        previousButton->show();
        nextButton->show();
    }
}

void HelpViewer::hidePages()
{
    // The arrows and the position stay as they are; reset or openTopic makes a page visible again.
    titleLabel->hide();
    for (QTextEdit* m : pages)
        m->hide();
}
