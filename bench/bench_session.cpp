// The program as a student starts it, for what only a whole process shows; started by bench_oska.
//
//   bench_session login FOLDER          "@oska-session painted-ns N" once the login screen is painted
//                                       (steady clock, to compare with the time the process started)
//   bench_session general KEY FOLDER    logs in with KEY, opens the exam chooser, takes a general exam
//                                       (every question shown and answered A), grades it and prints
//                                       "@oska-session peak-kb N", the peak resident size, at its result
//   bench_session subject KEY FOLDER    the same through a subject exam (answered A), its result and
//                                       every position of its review
//   bench_session fresh KEY FOLDER      the first actions of a new process: "login-ms" from the click
//                                       on the login's accept button to the menu drawn (the process's
//                                       first attachment), "exam-ms" from the click on a subject to
//                                       its exam drawn (its first exam)
//
// On a display the paints count once the X server has drawn them (bench/support/DisplayDamage).
// Ends with 0 after printing, 3 when a notice or question box came up.

#include "app/ErrorReport.h"
#include "app/Program.h"
#include "support/DisplayDamage.h"
#include "support/Drive.h"
#include "widgets/Screen.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

void say(const char* key, double value)
{
    std::printf("@oska-session %s %.0f\n", key, value);
    std::fflush(stdout);
}

// Ends the session with `code` once the events in hand are done.
void finish(int code)
{
    QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
}

// Runs `action` once the screen named `name` is visible; gives up the session when a box came up.
void whenVisible(const char* name, std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        const QStringList boxes = drive::takeUnexpectedBoxes();
        if (!boxes.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(boxes.join(QStringLiteral("; "))));
            timer->stop();
            finish(3);
            return;
        }
        QWidget* w = nullptr;
        try {
            w = drive::screen(name);
        } catch (const std::exception&) {
            return;
        }
        if (w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            try {
                action(w);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: %s\n", name, e.what());
                finish(5);
            }
        }
    });
    timer->start(5);
}

// The first paint of the login screen's window, and the moment its painting is over.
class LoginPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window()->objectName() == QLatin1String("TForm1")) {
            seen = true;
            QTimer::singleShot(0, qApp, [] {
                display::syncWithServer();
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                say("painted-ns",
                    static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                finish(0);
            });
        }
        return false;
    }
    bool seen = false;
};

double peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

void takeGeneralExam(QWidget* exam)
{
    QWidget* sheet = drive::control(exam, "Panel23");
    for (int p = 1; p <= 100; ++p) {
        if (!sheet->isVisible())
            drive::click(drive::control(exam, "gb_pregunta"));
        drive::click(drive::control(sheet, QStringLiteral("Label%1").arg(p).toLatin1().constData()));
        drive::click(drive::control(exam, "Label201"));
    }
    drive::click(drive::control(exam, "gb2"));
}

void takeSubjectExam(QWidget* exam)
{
    QWidget* sheet = drive::control(exam, "Panel23");
    for (int p = 1; p <= 25; ++p) {
        if (!sheet->isVisible())
            drive::click(drive::control(exam, "gb_pregunta"));
        drive::click(drive::control(sheet, QStringLiteral("Label%1").arg(p).toLatin1().constData()));
        drive::click(drive::control(exam, "Label81"));
    }
    drive::click(drive::control(exam, "gb2"));
}

// Every position of the review, each with its solution shown.
void goThroughReview(QWidget* review)
{
    QWidget* sheet = drive::control(review, "Panel23");
    for (int p = 1;; ++p) {
        if (!sheet->isVisible())
            drive::click(drive::control(review, "gb_pregunta"));
        QWidget* number = sheet->findChild<QWidget*>(QStringLiteral("Label%1").arg(p));
        if (!number || !number->isVisible())
            break;
        drive::click(number);
        QWidget* solution = drive::control(review, "gbsolucion");
        if (solution->isVisible() && solution->isEnabled())
            drive::click(solution);
    }
}

// Starts the timing of a click on `control` that shows `screenName`; sayDrawn ends it.
void startTimedClick(QWidget* control, const char* screenName)
{
    drive::expectPaint(drive::screen(screenName));
    drive::click(control);
}

// Once the screen is up (inside its own event loop when it runs modally): says the time from the
// click to the last of it drawn as `key`, in microseconds.
bool sayDrawn(const char* key)
{
    if (drive::settle() == 0) {
        std::fprintf(stderr, "%s: the screen was not drawn\n", key);
        finish(4);
        return false;
    }
    say(key, drive::actionMs() * 1000.0);
    return true;
}

}

int main(int argc, char** argv)
{
    OskaApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    const QString mode = args[1];
    QString folder = args.last();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    drive::watchBoxes();
    // The session's own end decides the exit code; the program's exit buttons are not used.
    app::setTerminateHandler([] {});
    LoginPaint loginPaint;
    if (mode == QLatin1String("login"))
        application.installEventFilter(&loginPaint);
    else if (!QStringList { "general", "subject", "fresh" }.contains(mode) || args.size() != 4)
        return 2;
    const QString key = args.value(2);

    return app::run(application, folder, [mode, key] {
        if (mode == QLatin1String("login"))
            return;
        const bool fresh = mode == QLatin1String("fresh");
        whenVisible("TForm1", [key, fresh](QWidget* login) {
            auto* edit = qobject_cast<QLineEdit*>(drive::control(login, "Edit1"));
            edit->setFocus();
            QTest::keyClicks(edit, key);
            if (fresh)
                startTimedClick(drive::control(login, "gb2"), "TfrmMenu");
            else
                drive::click(drive::control(login, "gb2"));
        });
        whenVisible("TfrmMenu", [fresh](QWidget* menu) {
            if (!fresh || sayDrawn("login-us"))
                drive::click(drive::control(menu, "gb5"));
        });
        if (fresh) {
            whenVisible("TForm4", [](QWidget* chooser) {
                startTimedClick(drive::control(chooser, "gbRLM2"), "TForm5");
                if (sayDrawn("exam-us"))
                    finish(0);
            });
        } else if (mode == QLatin1String("general")) {
            whenVisible("TForm4", [](QWidget* chooser) { drive::click(drive::control(chooser, "gbEGS2")); });
            whenVisible("TForm8", [](QWidget* exam) { takeGeneralExam(exam); });
            whenVisible("TForm9", [](QWidget*) {
                say("peak-kb", peakResidentKb());
                finish(0);
            });
        } else {
            whenVisible("TForm4", [](QWidget* chooser) { drive::click(drive::control(chooser, "gbRLM2")); });
            whenVisible("TForm5", [](QWidget* exam) { takeSubjectExam(exam); });
            whenVisible("TForm6", [](QWidget* result) { drive::click(drive::control(result, "gb2")); });
            whenVisible("TForm7", [](QWidget* review) {
                goThroughReview(review);
                say("peak-kb", peakResidentKb());
                finish(0);
            });
        }
    });
}
