// The program as it starts for a student, with a scripted student at the keyboard, for the tests
// that end a real process with a signal.
//
//   lifecycle_driver FOLDER register KEY   registers KEY on the login and registration screens
//   lifecycle_driver FOLDER login KEY      logs in with KEY
//   lifecycle_driver FOLDER grade KEY      registers KEY, then answers ten questions of a subject exam
//                                          (one rightly) and grades it
//
// Prints "menu <student id>" once the main menu is up, "registration" when a login key was not
// found, "graded <exam id>" once a grading stored its exam, and "notice <text>" when a notice box
// comes up (the start refused, say), then waits like the real program until it is ended.

#include "app/ErrorReport.h"
#include "app/Program.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "exam/SubjectExamScreen.h"
#include "exam/SubjectResultScreen.h"
#include "support/ExamDriver.h"
#include "widgets/GraphicButton.h"
#include "widgets/Screen.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

QWidget* screenNamed(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Runs `action` once the screen named `name` is visible.
void whenVisible(const char* name, std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* w = screenNamed(name);
        if (w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start(10);
}

void type(QWidget* screen, const char* field, const QString& text)
{
    auto* edit = screen->findChild<QLineEdit*>(QLatin1String(field));
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

void press(QWidget* screen, const char* button)
{
    QTest::mouseClick(screen->findChild<QWidget*>(QLatin1String(button)), Qt::LeftButton);
}

}

int main(int argc, char** argv)
{
    OskaApplication application(argc, argv);
    if (argc != 4)
        return 2;
    QString folder = QString::fromLocal8Bit(argv[1]);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QByteArray mode = argv[2];
    const QString key = QString::fromLocal8Bit(argv[3]);

    return app::run(application, folder, [mode, key] {
        whenVisible("TfrmAviso", [](QWidget*) { say("notice " + Variables::NoticeText.simplified().toUtf8()); });
        whenVisible("TfrmMenu", [mode](QWidget*) {
            say("menu " + QByteArray::number(Variables::UserId));
            if (mode != "grade")
                return;
            QTimer::singleShot(0, [] {
                exam_driver::start(1252);
                for (int p = 1; p <= 10; ++p) {
                    exam_driver::show(p);
                    exam_driver::answer(p, p == 1 ? exam_driver::correctLetter(p) : exam_driver::wrongLetter(p));
                }
                QTest::mouseClick(screens().subjectExam->gradeButton, Qt::LeftButton);
                if (screens().subjectResult->isVisible())
                    say("graded " + QByteArray::number(Variables::ExamId));
            });
        });
        whenVisible("TForm2", [mode, key](QWidget* registration) {
            if (mode == "login") {
                say("registration");
                return;
            }
            type(registration, "Edit2", key);
            type(registration, "Edit3", QStringLiteral("ALUMNA DE PRUEBA"));
            registration->findChild<QAbstractButton*>(QStringLiteral("area1"))->click();
            press(registration, "gb2");
        });
        whenVisible("TForm1", [key](QWidget* login) {
            type(login, "Edit1", key);
            press(login, "gb2");
        });
    });
}
