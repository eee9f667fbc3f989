// What a screen reader learns of every screen, asked in process the way the accessibility bus asks:
// each visible control has a name, the role it acts as and the states its picture shows; windows are
// named after their screen and a covered screen is not showing; the exam announces what changes.

#include "support/ExamDriver.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/exam/ExamClock.h"
#include "exam/ExamChooserScreen.h"
#include "exam/GradingSummaryBox.h"
#include "exam/ReviewScreen.h"
#include "exam/SubjectExamScreen.h"
#include "exam/SubjectResultScreen.h"
#include "guidance/HelpViewer.h"
#include "guidance/NoticeBox.h"
#include "history/GradeChartScreen.h"
#include "history/GradeChooserScreen.h"
#include "history/TopicStatsScreen.h"
#include "shell/LoginScreen.h"
#include "shell/MainMenuScreen.h"
#include "shell/RegistrationScreen.h"
#include "widgets/Accessibility.h"
#include "widgets/ClickLabel.h"
#include "widgets/GraphicButton.h"
#include "widgets/Look.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

// Milliseconds, as the factor of 1000 in clockValueAndTimeWarnings shows. The source set in
// initTestCase reads this variable at each call, so exam time stands still until a test assigns
// it; the tests share it, so one that moves it also puts it back.
std::int64_t fakeNow = 1'000'000;

// Qt owns and caches the interface returned here, so callers must not delete it. It can be null;
// unnamedControls and expectControls check for that, while nameOf and stateOf need a widget that
// has one.
QAccessibleInterface* readerView(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

// Roles that only hold other controls: a reader walks through them, their name is optional.
bool isContainer(QAccessible::Role role)
{
    // Only unnamedControls asks this. A role missing from the list falls to the default and must
    // have a name, so adding a role here takes its controls out of the naming check everywhere.
    switch (role) {
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::Grouping:
    case QAccessible::Border:
    case QAccessible::Separator:
    case QAccessible::ScrollBar:
    case QAccessible::Notification: // an announcer, named only while it speaks
        return true;
    default:
        return false;
    }
}

// The parts Qt builds inside a scrolling box (its viewport, bars and corner) belong to the box.
bool partOfScrollArea(const QWidget* w)
{
    // The walk starts at the parent, so a scrolling box is not part of itself and still needs a
    // name, while anything nested in it at whatever depth is left out. The last line adds scroll
    // bars that stand outside such a box.
    for (const QObject* p = w->parent(); p; p = p->parent())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return qobject_cast<const QScrollBar*>(w) != nullptr;
}

// Every control of `screen` a reader meets that has no name: "objectName (role)".
QStringList unnamedControls(QWidget* screen)
{
    // The search covers descendants at every depth but not `screen` itself, whose name the tests
    // compare separately.
    QStringList unnamed;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        // isVisibleTo follows the hidden state of the parents up to `screen`, so a control in a
        // hidden panel is skipped. The rectangle test drops controls lying wholly outside the
        // screen, which nobody sees although they are not hidden.
        if (!w->isVisibleTo(screen) || !screen->rect().intersects(QRect(w->mapTo(screen, QPoint()), w->size()))
            || partOfScrollArea(w))
            continue;
        QAccessibleInterface* i = readerView(w);
        // A widget Qt counts as visible can still report itself invisible to a reader, the way a
        // covered window does, and then it owes no name.
        if (!i || i->state().invisible || isContainer(i->role()))
            continue;
        // A name of blanks counts as none. The role is printed in hexadecimal as in Qt's enum, so
        // a nameless button called gb1 is listed as "gb1 (2b)".
        if (i->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 (%2)").arg(w->objectName()).arg(int(i->role()), 0, 16);
    }
    // Callers join this list and compare it with an empty string, so a failing test prints all the
    // nameless controls at once rather than only the first.
    return unnamed;
}

// One row of the tables given to expectControls. Object names are read as Latin-1 and the expected
// name as UTF-8, so accents belong in `name` only.
struct Expected {
    const char* objectName;
    QAccessible::Role role;
    const char* name; // a part of the name it must have; empty: any non-empty name
};

// A failed check returns from this helper alone: the test is marked as failed, but the test
// function that called it goes on with its next line.
void expectControls(QWidget* screen, const QList<Expected>& table)
{
    for (const Expected& e : table) {
        // The lookup stays inside `screen`, which matters because object names repeat between
        // screens: both the login and the registration have an Edit1 and a gb2.
        auto* w = screen->findChild<QWidget*>(QLatin1String(e.objectName));
        QVERIFY2(w, e.objectName);
        QAccessibleInterface* i = readerView(w);
        QVERIFY2(i, e.objectName);
        QVERIFY2(i->role() == e.role,
            qPrintable(QStringLiteral("%1: role %2, wanted %3")
                           .arg(QLatin1String(e.objectName))
                           .arg(int(i->role()), 0, 16)
                           .arg(int(e.role), 0, 16)));
        const QString name = i->text(QAccessible::Name);
        // Every string contains the empty string, so the second condition is what makes a row with
        // an empty `name` still demand some name.
        QVERIFY2(name.contains(QString::fromUtf8(e.name)) && !name.isEmpty(),
            qPrintable(QStringLiteral("%1: name \"%2\"").arg(QLatin1String(e.objectName), name)));
    }
}

// Unlike expectControls this does no null check, so the widget must exist; a lookup by name that
// finds nothing must not be passed in.
QString nameOf(QWidget* w) { return readerView(w)->text(QAccessible::Name); }
QAccessible::State stateOf(QWidget* w) { return readerView(w)->state(); }

QString announced(QWidget* screen)
{
    // The announcer is a label that holds the last text announced, so reading it twice gives the
    // same answer until something new is said. The fallback text makes a comparison fail with a
    // readable message instead of following a null pointer.
    auto* line = screen->findChild<QLabel*>(QStringLiteral("anuncio"));
    return line ? line->text() : QStringLiteral("(no announcer)");
}

// Contrast measured on the rendered screen. A text: the colour farthest from the most common one in
// the control's rectangle (its background). A mark (a border, a pennant): the most common colour of
// the mark's rectangle that stands out from `background`, a pixel of what lies around it.
struct Contrast {
    double ratio;
    QColor ink;
    QColor ground;
};

// The rectangle is in the screen's own coordinates, and `w` must be a descendant of it or the
// screen itself. It matches the grabbed image pixel for pixel while the device pixel ratio is 1.
QRect rectOn(QWidget* screen, QWidget* w) { return QRect(w->mapTo(screen, QPoint()), w->size()); }

// `inset` leaves out the rim of a control with rounded corners, where the page shows.
Contrast textContrast(QWidget* screen, QWidget* w, int inset = 0)
{
    const QImage img = screen->grab().toImage();
    // Clipping to the image keeps the loops from reading pixels outside it. When nothing is left
    // after the inset the loops do not run, and the result keeps its ratio of 1.
    const QRect r = rectOn(screen, w).adjusted(inset, inset, -inset, -inset) & img.rect();
    QHash<QRgb, int> counts;
    // Alpha is forced to opaque so that one colour is counted under one key.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[img.pixel(x, y) | 0xff000000];
    QRgb ground = 0;
    // Starting at -1 lets the first colour found win whatever its count; the most common colour is
    // the ground because letters cover less area than what they are written on.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), ground = it.key();
    Contrast c { 1.0, QColor(ground), QColor(ground) };
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // The farthest colour is taken, not the second most common, because smoothed letter edges
        // mix ink and ground: black on white also gives many greys, and only the black of the
        // strokes tells the real contrast.
        const double ratio = look::contrastRatio(QColor(it.key()), QColor(ground));
        if (ratio > c.ratio)
            c = { ratio, QColor(it.key()), QColor(ground) };
    }
    return c;
}

// `grounds` are points of what lies around and under the mark; the ratio is the lowest against any.
Contrast markContrast(QWidget* screen, QWidget* mark, const QList<std::pair<QWidget*, QPoint>>& grounds)
{
    // The image is grabbed anew for each measurement, so it shows the screen's state at the moment
    // of the call.
    const QImage img = screen->grab().toImage();
    QList<QColor> under;
    // Each point is relative to its own widget and is mapped to the screen before its pixel is
    // read, so it must fall on plain background and not on a letter or a border.
    for (const auto& [w, point] : grounds)
        under << QColor(img.pixel(w->mapTo(screen, point)));
    const QRect r = rectOn(screen, mark) & img.rect();
    QHash<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = img.pixel(x, y) | 0xff000000;
            // A pixel counts only if it differs from every ground; those up to 1.1 : 1 from one of
            // them are taken for the ground itself. Without this the surroundings, which may fill
            // more of the rectangle than the mark, would win the count.
            if (std::all_of(under.cbegin(), under.cend(),
                    [p](const QColor& g) { return look::contrastRatio(QColor(p), g) > 1.1; }))
                ++counts[p];
        }
    // If no pixel stands out this stays as the answer, with ratio 1, and an invisible mark fails
    // its check.
    Contrast c { 1.0, under.value(0), under.value(0) };
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            // The search for the lowest ratio starts from 21, the highest possible. An ink at 5 :
            // 1 on the sheet and 3.4 : 1 on the cell is reported as 3.4 on the cell's colour,
            // since the mark must be seen against both.
            c = { 21.0, QColor(it.key()), {} };
            for (const QColor& g : under)
                if (const double ratio = look::contrastRatio(QColor(it.key()), g); ratio < c.ratio)
                    c.ratio = ratio, c.ground = g;
        }
    return c;
}

// A box's border: the most common colour of the pixel line one in from its edges (corners left out,
// they are rounded), against `background`.
Contrast borderContrast(QWidget* screen, QWidget* box, QWidget* around, QPoint aroundPoint)
{
    const QImage img = screen->grab().toImage();
    const QColor ground(img.pixel(around->mapTo(screen, aroundPoint)));
    // There is no clipping here, so the box must lie wholly inside the screen.
    const QRect r = rectOn(screen, box);
    QHash<QRgb, int> counts;
    // QRect's bottom() is the last row inside, so for a box 26 pixels high with its top at 100 the
    // rows read are 101 and 124. Six pixels are skipped at each end for the corners, so a side of
    // 12 pixels or less adds nothing.
    for (int i = 6; i < r.width() - 6; ++i) {
        ++counts[img.pixel(r.left() + i, r.top() + 1) | 0xff000000];
        ++counts[img.pixel(r.left() + i, r.bottom() - 1) | 0xff000000];
    }
    for (int i = 6; i < r.height() - 6; ++i) {
        ++counts[img.pixel(r.left() + 1, r.top() + i) | 0xff000000];
        ++counts[img.pixel(r.right() - 1, r.top() + i) | 0xff000000];
    }
    // The ground's colour is not filtered out as in markContrast: a border drawn in the colour of
    // its surroundings wins the count and measures 1 : 1.
    Contrast c { 1.0, ground, ground };
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), c = { look::contrastRatio(QColor(it.key()), ground), QColor(it.key()), ground };
    return c;
}

// Gives the message of a failed contrast check, in the form "clock: 3.10 : 1 (#808080 on
// #f0f0f0)", so the two colours to change can be read from the log.
QString describeContrast(const char* what, const Contrast& c)
{
    return QStringLiteral("%1: %2 : 1 (%3 on %4)")
        .arg(QString::fromUtf8(what))
        .arg(c.ratio, 0, 'f', 2)
        .arg(c.ink.name(), c.ground.name());
}

void pressKey(QWidget* screen, Qt::Key key)
{
    // The key goes straight to the widget that holds the focus within this window, as a typed key
    // would, and to the window itself when none does.
    QWidget* target = screen->focusWidget() ? screen->focusWidget() : screen;
    QTest::keyClick(target, key);
}

}

// All tests share one set of screens, made in initTestCase and used under one signed-in user, so
// each test has to open the screen it needs and cleanup puts the windows away between them.
class TestAccess : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
private slots:
    void initTestCase()
    {
        // The folder is held by the test object, so it outlives the screens, which cleanupTestCase
        // destroys first.
        folder = gui::openScreens();
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        // Must come before any test starts an exam, so that its start time and its ticks are read
        // from the same clock.
        exam_clock::setSource([] { return fakeNow; });
        Variables::UserId = 4;
        Variables::UserName = QStringLiteral("ana");
        Variables::AreaCode = QStringLiteral("3");
    }
    void cleanupTestCase() { destroyScreens(); }
    void cleanup()
    {
        // QtTest calls this after each test and each data row, also after a failed one, so a test
        // that stopped half way does not leave its exam or its windows to the next.
        gui::cancelPending();
        // Asked first because some tests leave the exam themselves, and others never open it.
        if (screens().subjectExam->isVisible())
            exam_driver::leave();
        // The exam chooser is the one window left as it is; any other visible top-level window is
        // hidden.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != screens().examChooser)
                w->hide();
    }

    // The texts a reader reads declare Spanish: the statement, the passage and each option.
    void textsAreDeclaredSpanish()
    {
        QCOMPARE(QLocale().language(), QLocale::Spanish);
        SubjectExamScreen* exam = exam_driver::start(1252);
        QVERIFY(exam->isVisible());
        // The statement, the passage and the first and last options stand for the rest of the
        // board.
        for (QWidget* w : QList<QWidget*> {
                 exam->board->question, exam->board->caseViewer, exam->board->options[0], exam->board->options[3] }) {
            QAccessibleTextInterface* text = readerView(w)->textInterface();
            QVERIFY2(text, qPrintable(w->objectName()));
            // The attributes come with the range they hold for. Asking at offset 0 and finding the
            // end at the last character shows that one declaration covers the whole text, not just
            // its first words.
            int start = -1;
            int end = -1;
            QCOMPARE(text->attributes(0, &start, &end), QStringLiteral("language:es-MX;"));
            QCOMPARE(end, text->characterCount());
        }
        QAccessibleTextInterface* statement = readerView(exam->board->question)->textInterface();
        QCOMPARE(statement->text(0, statement->characterCount()), exam->board->question->toPlainText());
        // An empty statement would pass the comparison above without showing anything, so some
        // text is required.
        QVERIFY(statement->characterCount() > 0);
    }

    // The keys are in the help, on a page that shows whole.
    void keysAreInTheHelp()
    {
        const QString page = help::pageText(7);
        // Each entry is looked for as a plain piece of the page's text, so rewording the help
        // page, for instance the list "A, B, C y D", means changing it here too.
        for (const char* keyName : { "Tab", "Mayús+Tab", "Enter", "Espacio", "A, B, C y D", "flechas", "M la marca",
                 "Esc", "Tamaño del texto" })
            QVERIFY2(page.contains(QString::fromUtf8(keyName)), keyName);
        screens().mainMenu->showScreen();
        for (int i = 1; i <= 11; ++i) {
            auto* memo = screens().mainMenu->findChild<QTextEdit*>(QStringLiteral("Memo%1").arg(i));
            QVERIFY(memo);
            // Wrapping the text at the viewport's width makes the document's height the one it
            // takes on screen; a taller page would have to be scrolled to be read.
            memo->document()->setTextWidth(memo->viewport()->width());
            QVERIFY2(memo->document()->size().height() <= memo->viewport()->height(),
                qPrintable(QStringLiteral("page %1: %2 > %3")
                               .arg(i)
                               .arg(memo->document()->size().height())
                               .arg(memo->viewport()->height())));
        }
        screens().mainMenu->hide();
    }

    // Every screen a student reaches without an exam: each visible control named, the window named
    // "Oska07 — <screen>".
    void everyControlOfEveryScreenIsNamed_data()
    {
        // The columns' names and types must match the QFETCH lines of the test below. Each row
        // runs as a test of its own, with cleanup after it, so one badly named screen does not
        // hide the others.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("title");
        const struct {
            const char* screen;
            const char* title;
        } rows[] = {
            { "TForm1", "Oska07 — Entrada" },
            { "TForm2", "Oska07 — Registro" },
            { "TfrmMenu", "Oska07 — Menú principal" },
            { "TForm4", "Oska07 — Exámenes" },
            { "TfrmMatCalif", "Oska07 — Historial de calificaciones" },
            { "TfrmCarreras", "Oska07 — Catálogo de carreras" },
            { "TfrmInstruc", "Oska07 — Instrucciones" },
            { "TfrmCreditos", "Oska07 — Créditos" },
            { "TfrmTemas", "Oska07 — Mis temas" },
            { "TfrmDetallesCarreras", "Oska07 — Detalle de la carrera" },
            { "TForm8", "Oska07 — Examen general" },
            { "TForm9", "Oska07 — Resultado del examen general" },
            { "TfrmCalif", "Oska07 — Gráfica de calificaciones" },
            { "TfrmPlan", "Oska07 — Mi plan de estudio" },
        };
        // The row carries the screen's object name, so a single screen can be run by that name
        // from the command line.
        for (const auto& r : rows)
            QTest::newRow(r.screen) << QString::fromLatin1(r.screen) << QString::fromUtf8(r.title);
    }
    void everyControlOfEveryScreenIsNamed()
    {
        QFETCH(QString, screen);
        QFETCH(QString, title);
        Screen* s = nullptr;
        // Screens are found by object name among the top-level windows, shown or not. A wrong name
        // in the table, or a window that is no Screen, leaves the pointer null and stops the row
        // here.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == screen)
                s = qobject_cast<Screen*>(w);
        QVERIFY(s);
        s->showScreen();
        // The controls are asked only once the window is really on display, because their reported
        // state depends on what is showing.
        QVERIFY(QTest::qWaitForWindowExposed(s));
        QAccessibleInterface* window = readerView(s);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), title);
        // The accessible name and the visible window title are compared separately, so neither can
        // drift from the table alone.
        QCOMPARE(s->windowTitle(), title);
        QCOMPARE(unnamedControls(s).join(QLatin1Char(',')), QString());
    }

    void loginAndRegistrationFields()
    {
        screens().login->showScreen();
        expectControls(screens().login,
            { { "Edit1", QAccessible::EditableText, "Clave de usuario" }, { "gb2", QAccessible::Button, "Entrar" },
                { "gb1", QAccessible::Button, "Salir" } });
        screens().registration->showScreen();
        expectControls(screens().registration,
            { { "Edit1", QAccessible::EditableText, "Clave de usuario" },
                { "Edit2", QAccessible::EditableText, "Confirmar" },
                { "Edit3", QAccessible::EditableText, "Nombre completo" },
                { "area1", QAccessible::RadioButton, "Técnica" }, { "gb2", QAccessible::Button, "Aceptar" } });
        // The role only says it is a radio button; a reader also needs to hear that this area is
        // the one chosen when the form opens.
        QVERIFY(stateOf(screens().registration->findChild<QWidget*>("area1")).checked);
    }

    // The exam as a reader walks it: options with their chosen state, cells with theirs, the current
    // one focused, the clock's value, and the chooser beneath no longer showing.
    void subjectExamReadsAsItLooks()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        QVERIFY(exam->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(exam));
        QCOMPARE(nameOf(exam), QStringLiteral("Oska07 — Examen de Pensamiento Analítico"));
        QCOMPARE(unnamedControls(exam).join(QLatin1Char(',')), QString());
        // The first and last cells are checked for the exact wording of an untouched exam, so this
        // must run before any key is pressed.
        expectControls(exam,
            { { "mipregunta2", QAccessible::EditableText, "Pregunta" },
                { "opcia", QAccessible::RadioButton, "Opción A: " },
                { "opcib", QAccessible::RadioButton, "Opción B: " },
                { "Label1", QAccessible::Button, "Pregunta 1: sin contestar" },
                { "Label25", QAccessible::Button, "Pregunta 25: sin contestar" },
                { "relojlabel1", QAccessible::StaticText, "Tiempo restante" },
                { "gb2", QAccessible::Button, "Calificar" }, { "gbmarca", QAccessible::Button, "Marcar" },
                { "gbmenu", QAccessible::Button, "Menú" } });
        // The option's text is in its name.
        QVERIFY(nameOf(exam->board->options[0]).endsWith(exam->board->options[0]->toPlainText().trimmed()));
        // Covered by the exam, the chooser is not showing; the exam is.
        QVERIFY(screens().examChooser->isVisible());
        // Qt goes on calling a covered window visible, as the line above confirms, so its
        // accessible state has to say by itself that it is out of sight.
        QVERIFY(stateOf(screens().examChooser).invisible);
        QVERIFY(!stateOf(exam).invisible);

        // One action and what a reader must find after it. `cell` counts from 1, `checkedSlot`
        // from 0 for option A to 3 for option D.
        struct Step {
            const char* what;
            std::function<void()> act;
            int cell;
            const char* cellName;
            bool cellCurrent;
            int checkedSlot; // -1: no option checked
            const char* announcement; // the start of what the reader hears
        };
        // The steps build on one another and cannot be reordered. Answering 1 and then 2 brings
        // the count to 2/25; changing position 1 from B to C leaves it at 2/25, because an answer
        // is replaced and not added. Moving right is looked at twice: from cell 1, which must lose
        // the focus, and from cell 2, which must gain it.
        const QList<Step> steps {
            { "B answers position 1", [&] { pressKey(exam, Qt::Key_B); }, 1, "Pregunta 1: contestada B", true, 1,
                "Opción B elegida en la pregunta 1. 1/25 contestadas" },
            { "M marks it", [&] { pressKey(exam, Qt::Key_M); }, 1, "Pregunta 1: contestada B, marcada", true, 1,
                "Pregunta 1 marcada para después" },
            { "Right moves on", [&] { pressKey(exam, Qt::Key_Right); }, 1, "Pregunta 1: contestada B, marcada", false,
                -1, "Pregunta 2 de 25: sin contestar. " },
            { "the new position is current", [] {}, 2, "Pregunta 2: sin contestar", true, -1,
                "Pregunta 2 de 25: sin contestar. " },
            { "A answers position 2", [&] { pressKey(exam, Qt::Key_A); }, 2, "Pregunta 2: contestada A", true, 0,
                "Opción A elegida en la pregunta 2. 2/25 contestadas" },
            { "Left goes back", [&] { pressKey(exam, Qt::Key_Left); }, 1, "Pregunta 1: contestada B, marcada", true, 1,
                "Pregunta 1 de 25: contestada B, marcada. " },
            { "C changes the answer", [&] { pressKey(exam, Qt::Key_C); }, 1, "Pregunta 1: contestada C, marcada", true,
                2, "Opción C elegida en la pregunta 1. 2/25 contestadas" },
            { "M takes the mark off", [&] { pressKey(exam, Qt::Key_M); }, 1, "Pregunta 1: contestada C", true, 2,
                "Pregunta 1 sin marca" },
        };
        for (const Step& s : steps) {
            s.act();
            // Positions count from 1 and the array from 0.
            QWidget* cell = exam->board->cellLabels[static_cast<std::size_t>(s.cell - 1)];
            QVERIFY2(nameOf(cell) == QString::fromUtf8(s.cellName),
                qPrintable(s.what + QStringLiteral(": ") + nameOf(cell)));
            // The state is compared both ways, so a cell that stays focused after the exam moves
            // on fails as surely as one that never gets the focus.
            QVERIFY2(stateOf(cell).focused == s.cellCurrent, s.what);
            // All four options are compared each time, so a former choice left checked is caught.
            // No slot equals -1, so that value demands that none is checked.
            for (int slot = 0; slot < 4; ++slot)
                QVERIFY2(
                    stateOf(exam->board->options[static_cast<std::size_t>(slot)]).checked == (slot == s.checkedSlot),
                    qPrintable(QStringLiteral("%1: option %2").arg(QLatin1String(s.what)).arg(slot)));
            // Only the start is compared, since the announcement of a question goes on with its
            // statement and options.
            QVERIFY2(announced(exam).startsWith(QString::fromUtf8(s.announcement)),
                qPrintable(s.what + QStringLiteral(": ") + announced(exam)));
        }
        // A reader in the focus sink hears the current question.
        QCOMPARE(nameOf(exam->board->focusField), QStringLiteral("Pregunta 1: contestada C"));
        // A question's announcement carries its statement and options.
        pressKey(exam, Qt::Key_Right);
        // The last key went back to position 2, so the board now shows the question whose texts
        // the announcement must carry.
        QVERIFY(announced(exam).contains(exam->board->question->toPlainText().trimmed()));
        QVERIFY(
            announced(exam).contains(QStringLiteral("Opción A: ") + exam->board->options[0]->toPlainText().trimmed()));
    }

    // The clock's value is read when asked, and the warnings come once each as the clock passes them.
    void clockValueAndTimeWarnings()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        QVERIFY(exam->isVisible());
        // In seconds. The first row expects 23 minutes 59 seconds at one second less than the
        // limit, so the table holds for an exam of 24 minutes, a limit of 1440.
        const int limit = Variables::ExamMinutes.toInt() * 60;
        // The rows run in falling order of time left. Repeated texts show that a warning stays as
        // it was between two thresholds: at 299 it is still the one given at 300, and at 45 still
        // the one given at 59.
        const struct {
            int remaining;
            const char* clockName;
            const char* announcement; // empty: the announcement stays what it was
        } ticks[] = {
            { limit - 1, "Tiempo restante: 23 minutos 59 segundos", "" },
            { 301, "Tiempo restante: 5 minutos 1 segundo", "" },
            { 300, "Tiempo restante: 5 minutos", "Quedan 5 minutos" },
            { 299, "Tiempo restante: 4 minutos 59 segundos", "Quedan 5 minutos" },
            { 59, "Tiempo restante: 59 segundos", "Queda 1 minuto" }, // a late tick still warns
            { 45, "Tiempo restante: 45 segundos", "Queda 1 minuto" },
            { 30, "Tiempo restante: 30 segundos", "Quedan 30 segundos" },
        };
        // The clock has not moved since the exam began, so this is the moment all the remaining
        // times count from.
        const std::int64_t start = fakeNow;
        // The tick is called by hand, so the test waits for no timer. What the announcer holds
        // after it is what the rows with an empty announcement expect to find unchanged.
        exam->tick();
        const QString atStart = announced(exam);
        for (const auto& t : ticks) {
            // With a limit of 1440, the row for 300 seconds sets the clock 1140 seconds, or
            // 1,140,000 milliseconds, after the start.
            fakeNow = start + std::int64_t(limit - t.remaining) * 1000;
            exam->tick();
            QCOMPARE(nameOf(exam->clockLabel), QString::fromUtf8(t.clockName));
            QCOMPARE(announced(exam), *t.announcement ? QString::fromUtf8(t.announcement) : atStart);
        }
        fakeNow = start;
    }

    // A refusal is a notice a reader hears as it opens.
    // The summary before grading reads as it looks: its window, the counts, each number a link named
    // after its question, and the two answers; the marked question reads as marked.
    void summaryBeforeGradingIsNamed()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        QVERIFY(exam->isVisible());
        // Question 1 is answered and 2 is marked but not answered, so the box has both kinds of
        // link to show: 3 among the unanswered and 2 among the marked, with a count of 1 of 25.
        exam_driver::answer(1, 'A');
        exam_driver::show(2);
        QTest::mouseClick(exam->findChild<QWidget*>(QStringLiteral("gbmarca")), Qt::LeftButton);
        GradingSummaryBox* box = screens().gradingSummary;
        // This text stays if the box never opens and the function below never runs, and the
        // comparison at the end then fails.
        QString unnamed = QStringLiteral("(not shown)");
        // Registered before the click that opens the box, so the box is examined while it is up
        // and closed from in here. A failed check in this function returns from it only, not from
        // the test.
        gui::whenShown(box, [box, &unnamed] {
            unnamed = unnamedControls(box).join(QLatin1Char(','));
            QCOMPARE(nameOf(box), QStringLiteral("Oska07 — Antes de calificar"));
            expectControls(box,
                { { "lblContestadas", QAccessible::StaticText, "1 de 25" }, { "gbSin3", QAccessible::Button, "3" },
                    { "gbMarca2", QAccessible::Button, "2" }, { "gbCalificar", QAccessible::Button, "Calificar ahora" },
                    { "gbSeguir", QAccessible::Button, "Seguir respondiendo" } });
            QTest::mouseClick(box->continueButton, Qt::LeftButton);
        });
        QTest::mouseClick(exam->gradeButton, Qt::LeftButton);
        // Waits for the box to go before its findings are read, and gives up after QtTest's time
        // limit.
        QTRY_VERIFY(!box->isVisible());
        QCOMPARE(unnamed, QString());
        // Going back to the exam from the box must leave the mark where it was.
        QVERIFY(nameOf(exam->findChild<QWidget*>(QStringLiteral("Label2"))).contains(QStringLiteral("marcada")));
    }

    void refusalIsAnnounced()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        QVERIFY(exam->isVisible());
        // The exam has just started and nothing is answered, which is the case that gets refused.
        const QString notice = exam_driver::gradeNowAndReadNotice(exam);
        // Needed before the comparison, because two empty texts would be equal too.
        QVERIFY(!notice.isEmpty());
        QCOMPARE(announced(screens().noticeBox), notice);
        // This is the role isContainer lets go without a name, so unnamedControls would not notice
        // if the announcer were wrong; here it is checked directly.
        QCOMPARE(readerView(screens().noticeBox->findChild<QLabel*>("anuncio"))->role(), QAccessible::Notification);
    }

    // Texts at least 4.5 : 1 and marks at least 3 : 1 against what surrounds them, measured on the
    // rendered screens of an exam and its review.
    void renderedContrast()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        QVERIFY(exam->isVisible());
        // The keys leave one cell of each kind on the sheet: 1 answered and marked, 2 current, and
        // 5 untouched. The sheet must be visible after them, or the measurements below would read
        // other pixels.
        pressKey(exam, Qt::Key_B);
        pressKey(exam, Qt::Key_M);
        pressKey(exam, Qt::Key_Escape);
        pressKey(exam, Qt::Key_Right);
        QVERIFY(exam->board->sheetPanel->isVisible());
        QWidget* sheet = exam->board->sheetPanel;
        // Six pixels in from the left edge at half height: a point that must stay clear of the
        // cells, as its pixel is the ground for all the cell measurements.
        const QPoint sheetWhite(6, sheet->height() / 2);
        auto child = [exam](const char* name) { return exam->findChild<QWidget*>(QLatin1String(name)); };
        // Everything is measured while this table is being built, before the first check, so all
        // cases see the exam in the same state.
        const struct {
            const char* what;
            Contrast measured;
            double wanted;
        } cases[] = {
            { "legend of the sheet", textContrast(exam, exam->board->sheetLegend), 4.5 },
            { "answered count on the band", textContrast(exam, exam->progressLabel), 4.5 },
            { "clock", textContrast(exam, exam->clockLabel), 4.5 },
            { "option text", textContrast(exam, exam->board->options[0], 6), 4.5 },
            { "button caption", textContrast(exam, exam->flagButton, 8), 4.5 },
            { "unanswered cell's border", borderContrast(exam, child("Image5"), sheet, sheetWhite), 3 },
            { "current cell's border", borderContrast(exam, child("Image2"), sheet, sheetWhite), 3 },
            { "answered cell's border", borderContrast(exam, child("Image1"), sheet, sheetWhite), 3 },
            // On an answered cell: on the sheet's white and on the cell's face.
            { "pennant of a marked cell",
                markContrast(exam, child("Flag1"), { { sheet, sheetWhite }, { child("Image1"), QPoint(4, 13) } }), 3 },
        };
        for (const auto& c : cases)
            QVERIFY2(c.measured.ratio >= c.wanted, qPrintable(describeContrast(c.what, c.measured)));
        // The exam is left here because the next part opens a review, with an exam of its own.
        exam_driver::leave();

        ReviewScreen* review = exam_driver::openReviewOfTen(1252);
        QVERIFY(review);
        // Showing the solution disables the button, and that greyed state is the one measured
        // next; it is held to the same 4.5 as any other text.
        review->solutionButton->click();
        QVERIFY(!review->solutionButton->isEnabled());
        const Contrast disabled = textContrast(review, review->solutionButton, 8);
        QVERIFY2(disabled.ratio >= 4.5, qPrintable(describeContrast("disabled \"Ver solución\"", disabled)));
        // The ground is a pixel three up and three left of the button: for a button at 400, 500 it
        // is 397, 497. The position is relative to the button's parent, so this holds while the
        // button sits directly on the review.
        const Contrast rim = borderContrast(
            review, review->solutionButton, review, review->solutionButton->geometry().topLeft() - QPoint(3, 3));
        QVERIFY2(rim.ratio >= 3, qPrintable(describeContrast("disabled button's face or rim", rim)));
        review->menuButton->click();
    }

    // The review: each option's verdict, the student's answer and the explanation are readable.
    void reviewReadsItsVerdicts()
    {
        ReviewScreen* review = exam_driver::openReviewOfTen(1252);
        QVERIFY(review);
        // Names are checked before and after the solution is shown, because the click changes what
        // the review displays and may bring in controls that were hidden.
        QCOMPARE(unnamedControls(review).join(QLatin1Char(',')), QString());
        // The review lies over the result, which therefore must not be offered to a reader.
        QVERIFY(stateOf(screens().subjectResult).invisible);
        review->solutionButton->click();
        QCOMPARE(unnamedControls(review).join(QLatin1Char(',')), QString());
        expectControls(review,
            { { "lblposicion", QAccessible::StaticText, "Tu respuesta" },
                { "explicacion", QAccessible::EditableText, "Solución" },
                { "gbsolucion", QAccessible::Button, "Ver solución" } });
        // The verdict must also be spoken, since a reader whose focus is elsewhere would not
        // notice the marks that appear on the options.
        QVERIFY(announced(review).contains(QStringLiteral("Respuesta correcta: opción")));
        review->menuButton->click();
    }

    // The figures of a result, the chart's data as a table of named cells and the topic statistics
    // as sentences, after three graded analytical exams.
    void figuresAndTables()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        QVERIFY(exam->isVisible());
        // One right answer and nine wrong ones leave 15 of the 25 questions untouched, which gives
        // the three figures expected below. Each question is shown before it is answered.
        exam_driver::show(1);
        exam_driver::answer(1, exam_driver::correctLetter(1));
        for (int p = 2; p <= 10; ++p) {
            exam_driver::show(p);
            exam_driver::answer(p, exam_driver::wrongLetter(p));
        }
        exam_driver::gradeNow(exam);
        Screen* result = screens().subjectResult;
        QVERIFY(result->isVisible());
        QCOMPARE(unnamedControls(result).join(QLatin1Char(',')), QString());
        // The grade is checked by its label alone; the number after it is left open.
        expectControls(result,
            { { "Label4", QAccessible::StaticText, "ACIERTOS: 1" }, { "Label5", QAccessible::StaticText, "ERRORES: 9" },
                { "Label6", QAccessible::StaticText, "SIN CONTESTAR: 15" },
                { "Label7", QAccessible::StaticText, "CALIFICACIÓN: " } });
        // Clears the result and whatever lies beneath it, so that the history screens are not
        // covered and do not report themselves invisible.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->hide();

        screens().gradeChooser->showScreen();
        gui::click(screens().gradeChooser, QStringLiteral("gbRLM2"));
        Screen* chart = screens().gradeChart;
        QVERIFY(chart->isVisible());
        QCOMPARE(nameOf(chart), QStringLiteral("Oska07 — Gráfica de calificaciones"));
        QCOMPARE(unnamedControls(chart).join(QLatin1Char(',')), QString());
        // Panel1 has a grouping role, which unnamedControls skips, so the table's own name is
        // checked only here.
        expectControls(chart,
            { { "Panel1", QAccessible::Grouping, "Tabla de calificaciones" },
                { "Panel12", QAccessible::StaticText, "Examen del " },
                { "Panel13", QAccessible::StaticText, ": calificación " } });
        QVERIFY(stateOf(chart->findChild<QWidget*>("Panel2")).invisible); // the date is in the grade's cell
        chart->hide();
        screens().gradeChooser->hide();

        screens().topicStats->showScreen();
        Screen* topics = screens().topicStats;
        QVERIFY(topics->isVisible());
        QCOMPARE(unnamedControls(topics).join(QLatin1Char(',')), QString());
        // The first cell of a row speaks for the whole row in one sentence, while the fourth,
        // checked below, gives its own figure with its heading.
        const QString row = nameOf(topics->findChild<QWidget*>("celda1_1"));
        QVERIFY2(row.startsWith(QStringLiteral("Tema: ")) && row.contains(QStringLiteral(". Preguntas: "))
                && row.contains(QStringLiteral(". Aciertos: ")) && row.contains(QStringLiteral(". Sin ver: ")),
            qPrintable(row));
        QVERIFY(nameOf(topics->findChild<QWidget*>("celda1_4")).startsWith(QStringLiteral("Aciertos: ")));
        topics->hide();
    }
};

// Supplies the program's main. The moc file is included after it because the Q_OBJECT class is
// declared in this source file and not in a header.
OSKA_GUI_TEST_MAIN(TestAccess)
#include "test_access.moc"
