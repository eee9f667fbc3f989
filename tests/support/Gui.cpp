#include "Gui.h"

#include "app/Screens.h"
#include "guidance/GraphicButton.h"
#include "guidance/Screen.h"
#include "guidance/untAviso.h"
#include "guidance/untAviso3.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace gui {

void whenShown(QWidget* window, std::function<void()> action, int timeoutMs)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (window->isVisible() || clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            const bool shown = window->isVisible();
            delete clock;
            if (shown)
                action();
        }
    });
    timer->start(5);
}

void acceptNextNotice(QString* text)
{
    TfrmAviso* box = screens().aviso;
    whenShown(box, [box, text] {
        if (text)
            *text = box->Label1->text();
        QTest::mouseClick(box->GB1, Qt::LeftButton);
    });
}

void answerNextConfirm(bool yes, QString* question)
{
    TfrmAviso3* box = screens().aviso3;
    whenShown(box, [box, yes, question] {
        if (question)
            *question = box->Label1->text();
        QTest::mouseClick(yes ? box->gb2 : box->gb1, Qt::LeftButton);
    });
}

void click(QWidget* window, const QString& name)
{
    QWidget* target = window->findChild<QWidget*>(name);
    QVERIFY2(target, qPrintable(QStringLiteral("no control %1 on %2").arg(name, window->objectName())));
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
}

namespace {
    int terminations = 0;
}

int terminateCount() { return terminations; }

void installTerminateCounter()
{
    app::setTerminateHandler([] { ++terminations; });
}

}
