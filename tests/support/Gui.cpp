#include "Gui.h"

#include "Fixture.h"
#include "app/Screens.h"
#include "guidance/GraphicButton.h"
#include "guidance/Screen.h"
#include "guidance/untAviso.h"
#include "guidance/untAviso3.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

namespace gui {

std::unique_ptr<fixture::ProgramFolder> openScreens()
{
    auto folder = std::make_unique<fixture::ProgramFolder>();
    if (folder->ok()) {
        installTerminateCounter();
        createScreens();
    }
    return folder;
}

namespace {
    QList<QPointer<QTimer>>& pending()
    {
        static QList<QPointer<QTimer>> timers;
        return timers;
    }
}

void whenShown(QWidget* window, std::function<void()> action, int timeoutMs)
{
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    pending() << timer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (window->isVisible() || clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            if (window->isVisible())
                action();
        }
    });
    timer->start(5);
}

void cancelPending()
{
    for (auto& t : pending())
        if (t) {
            t->stop();
            t->deleteLater();
        }
    pending().clear();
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

QString clickAndReadNotice(QWidget* button)
{
    QString text;
    acceptNextNotice(&text);
    QTest::mouseClick(button, Qt::LeftButton);
    cancelPending();
    return text;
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

void type(QWidget* w, const QString& text)
{
    for (char32_t cp : text.toUcs4()) {
        if (cp < 128 && cp >= 32)
            QTest::keyClick(w, char(cp));
        else if (cp == '\t')
            QTest::keyClick(w, Qt::Key_Tab);
        else // one key event per character, whether one UTF-16 unit or two
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString::fromUcs4(&cp, 1), Qt::NoModifier);
    }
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
