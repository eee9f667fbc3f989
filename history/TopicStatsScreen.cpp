/*
 * Shows how the student does in each topic of one subject: the weakest topics, a bar chart and a
 * table, with a button to practise the weak ones. load() reads the statistics of all subjects at
 * once into stats, and fill() draws the part belonging to the current subject, so changing tabs
 * needs no database. fill() first sets what is visible at all, then leaves the details to
 * fillWeakest, fillChart and fillTable. startPractice passes the weak topics to the subject exam
 * screen; on return the statistics are read again and the subject is kept.
 */
#include "TopicStatsScreen.h"

#include "GradeChooserScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Connection.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/Pacing.h"
#include "core/history/GradeHistory.h"
#include "exam/SubjectExamScreen.h"
#include "widgets/Accessibility.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"
#include "widgets/Notices.h"
#include "widgets/StillChart.h"

#include <QFrame>
#include <QGraphicsLayout>
#include <QLabel>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QValueAxis>

#include <cmath>

namespace {

// A subject exam's time limit and length: the pace the topics' times are set against.
constexpr int paceLimitSeconds = 24 * 60;
// Together with the limit above this makes 1440 / 25 = 57.6 seconds a question.
constexpr int paceQuestions = 25;

// One tab: the subject's code, the button's object name and its caption. Captions hold accented
// letters and are read as UTF-8, the plain object names as Latin-1.
struct SubjectTab {
    int code;
    const char* button;
    const char* caption;
};
// The order is that of the tabs from left to right. subjectButtons and the tab widths in the
// constructor are indexed the same way, so all three must change together.
constexpr std::array<SubjectTab, 4> tabs { { { 1252, "gbTemasRLM", "Pensamiento Analítico" },
    { 1251, "gbTemasMAT", "Pensamiento Matemático" }, { 1254, "gbTemasRV", "Comprensión Lectora" },
    { 1253, "gbTemasESP", "Estructura de la Lengua" } } };

// Finds the title in the table of grade histories; a code that is not in it gives an empty string.
QString subjectTitle(int code)
{
    for (const history::Choice& c : history::choices())
        if (c.subjectCode == code)
            return c.title;
    return {};
}

const QColor recentColour { 0, 128, 128 };

QString questionsText(int n) { return n == 1 ? QStringLiteral("1 pregunta") : QStringLiteral("%1 preguntas").arg(n); }

// "Tiempo mediano: 1 min 11 s · ritmo: 57.6 s (más lento)": the words compare the two figures as
// they read.
QString timeText(const history::TopicStats& t)
{
    // Without a median there is nothing to set against the pace, so the text says that no question
    // was answered.
    if (!t.medianSeconds)
        return QStringLiteral("Tiempo mediano: — (ninguna contestada)");
    // Rounded once to milliseconds, 71.4 s becoming 71400, and that same figure goes into both the
    // duration and the comparison, so the two cannot disagree.
    const auto ms = static_cast<std::int64_t>(std::llround(*t.medianSeconds * 1000));
    return QStringLiteral("Tiempo mediano: %1 · ritmo: %2 (%3)")
        .arg(exam::durationText(ms), exam::paceText(paceLimitSeconds, paceQuestions),
            exam::paceComparisonText(ms, paceLimitSeconds, paceQuestions));
}

}

// Gives the cells their spoken names as functions that read the labels when called, so fillTable
// can change the texts without describing the table again. The headers, the cells and the chart
// view must exist before this runs.
void TopicStatsScreen::describeTableForReaders()
{
    // A reader walks the table cell by cell, each named by its column; the topic's cell says the
    // whole row, so the statistics read as sentences. Empty rows are skipped.
    readers::describe(table, { QAccessible::Grouping, [] { return QStringLiteral("Tabla de temas"); }, {} });
    for (int r = 0; r < tableRows; ++r)
        for (int c = 0; c < tableColumns; ++c) {
            QLabel* cell = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            readers::describe(cell,
                { QAccessible::StaticText,
                    [this, r, c, cell] {
                        // Any other column reads as its header and value, for example "Preguntas:
                        // 12".
                        if (c > 0)
                            return headers[static_cast<std::size_t>(c)]->text() + QStringLiteral(": ") + cell->text();
                        // The first column joins all columns of its row with full stops: "Tema:
                        // ...", then "Preguntas: 12", then "Contestadas: 10" and so on.
                        QStringList parts;
                        for (int k = 0; k < tableColumns; ++k)
                            parts << headers[static_cast<std::size_t>(k)]->text() + QStringLiteral(": ")
                                    + cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)]->text();
                        return parts.join(QStringLiteral(". "));
                    },
                    [cell] { return readers::Marks { .decoration = cell->text().isEmpty() }; } });
        }
    chartView->setAccessibleDescription(QStringLiteral("Los mismos datos están en la tabla de temas"));
}

TopicStatsScreen::TopicStatsScreen()
    : Screen(QStringLiteral("TfrmTemas"))
    , db(std::make_unique<Connection>(Connection::mainDatabase))
{
    setBandTitle(QStringLiteral("Mis temas"));
    studentName = makeLabel(QStringLiteral("Label1"), {}, QRect(420, 10, 356, 40), 18, true, look::white);
    studentName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The widths add up to 744, and three gaps of 8 make 768, so the tabs run from 16 to 784, the
    // same edges as the table below.
    static constexpr int tabWidths[] = { 180, 196, 172, 196 };
    int x = 16;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        auto* b = new GraphicButton(
            QLatin1String(tabs[i].button), QString::fromUtf8(tabs[i].caption), this, GraphicButton::Style::Link);
        b->setGeometry(x, 104, tabWidths[i], 32);
        b->setCaptionPixelSize(14);
        x += tabWidths[i] + 8;
        // Copied into a local, so that each button's handler keeps its own subject code.
        const int code = tabs[i].code;
        connectGuarded(b, &GraphicButton::clicked, this, [this, code] { chooseSubject(code); });
        subjectButtons[i] = b;
    }

    // The weakest topics, each with its share right, its unseen questions and its time.
    weakBox = new QFrame(this);
    weakBox->setObjectName(QStringLiteral("panelDebiles"));
    weakBox->setGeometry(16, 144, 376, 230);
    weakBox->setStyleSheet(QStringLiteral(
        "QFrame#panelDebiles { background: white; border: 1px solid rgb(220,222,228); border-radius: 8px; }"));
    weakTitle = makeLabel(QStringLiteral("lblDebiles"), QStringLiteral("Tus temas más débiles"),
        QRect(30, 152, 350, 24), 16, true, look::maroon);
    // Three entries 62 pixels apart, names at 182, 244 and 306 with the details 20 below. The last
    // detail ends at 326 + 38 = 364, inside the box that ends at 374.
    for (int i = 0; i < 3; ++i) {
        weakNames[static_cast<std::size_t>(i)] = makeLabel(
            QStringLiteral("lblDebil%1").arg(i + 1), {}, QRect(30, 182 + i * 62, 352, 20), 14, true, look::body);
        auto* detail = makeLabel(QStringLiteral("lblDebilDetalle%1").arg(i + 1), {}, QRect(46, 202 + i * 62, 338, 38),
            12, false, look::body);
        detail->setWordWrap(true);
        detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        weakDetails[static_cast<std::size_t>(i)] = detail;
    }
    // Lies over the place of the three entries; fillWeakest shows it only when there are none.
    weakNote = makeLabel(QStringLiteral("lblDebilesNota"), {}, QRect(30, 184, 350, 120), 14, false, look::body);
    weakNote->setWordWrap(true);
    weakNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The share right per topic: every exam, and the last exams that had the topic.
    chart = new QChart;
    // Without animation the bars take their new values at once when the subject changes.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(8);
    chart->setBackgroundPen(QPen(QColor(220, 222, 228)));
    chart->setMargins(QMargins(4, 2, 12, 2));
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setFont(look::font(11, true));
    chart->legend()->setLabelColor(look::body);
    bars = new QHorizontalBarSeries;
    overallSet = new QBarSet(QStringLiteral("Todos tus exámenes"));
    overallSet->setColor(look::maroon);
    overallSet->setBorderColor(look::maroon);
    recentSet = new QBarSet(QStringLiteral("Últimos %1 exámenes").arg(history::trendExams));
    recentSet->setColor(recentColour);
    recentSet->setBorderColor(recentColour);
    // The series takes ownership of both sets; the members stay as plain pointers through which
    // fillChart changes the values.
    bars->append(overallSet);
    bars->append(recentSet);
    bars->setBarWidth(0.8);
    // The series and each axis must be added to the chart before attachAxis, which works only
    // between parts of the same chart. The chart owns them from then on.
    chart->addSeries(bars);
    topicAxis = new QBarCategoryAxis;
    topicAxis->setLabelsFont(look::font(11));
    topicAxis->setLabelsColor(look::body);
    topicAxis->setGridLineVisible(false);
    // The axis would shorten a topic's name to the height of its bars.
    topicAxis->setTruncateLabels(false);
    chart->addAxis(topicAxis, Qt::AlignLeft);
    bars->attachAxis(topicAxis);
    percentAxis = new QValueAxis;
    // A fixed scale, so that bars of different subjects can be compared. Six ticks from 0 to 100
    // put a label at every 20 percent.
    percentAxis->setRange(0, 100);
    percentAxis->setTickCount(6);
    // A printf format: the doubled sign prints one percent sign, as in "40 %".
    percentAxis->setLabelFormat(QStringLiteral("%.0f %%"));
    percentAxis->setLabelsFont(look::font(10));
    percentAxis->setLabelsColor(look::body);
    chart->addAxis(percentAxis, Qt::AlignBottom);
    bars->attachAxis(percentAxis);
    // The view takes ownership of the chart, and with it of the series and axes.
    chartView = new QChartView(chart, this);
    chartView->setObjectName(QStringLiteral("ChartTemas"));
    still_chart::ignoreWindowActivation(chart);
    chartView->setGeometry(404, 144, 380, 230);
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setFrameShape(QFrame::NoFrame);
    chartView->setStyleSheet(QStringLiteral("background: transparent;"));
    chartView->setAccessibleName(QStringLiteral("Aciertos por tema"));
    // Placed in the middle of the chart's area, to stand there when fillChart hides the chart.
    chartNote = makeLabel(QStringLiteral("lblGraficaNota"), {}, QRect(420, 230, 348, 60), 14, false, look::body);
    chartNote->setAlignment(Qt::AlignCenter);
    chartNote->setWordWrap(true);

    // Every topic of the subject.
    table = new QFrame(this);
    table->setObjectName(QStringLiteral("tablaTemas"));
    table->setGeometry(16, 382, 768, 161);
    table->setStyleSheet(
        QStringLiteral("QFrame#tablaTemas { background: white; border: 1px solid rgb(200,202,210); }"
                       "QLabel { color: rgb(96,96,100); }"
                       "QLabel[encabezado=\"true\"] { color: white; background: rgb(122,28,42); font-weight: bold; }"));
    // The seven widths add up to 766, which with one pixel of border on each side fills the
    // table's 768. Widths, header texts and the texts in fillTable share one column order.
    static constexpr int columnWidths[tableColumns] = { 206, 82, 94, 82, 116, 96, 90 };
    static const char* const headerTexts[tableColumns]
        = { "Tema", "Preguntas", "Contestadas", "Aciertos", "Tendencia", "T. mediano", "Sin ver" };
    int cx = 1;
    for (int c = 0; c < tableColumns; ++c) {
        auto* h = new QLabel(QString::fromUtf8(headerTexts[c]), table);
        h->setObjectName(QStringLiteral("encabezado%1").arg(c + 1));
        // The table's style sheet finds the header cells by this property; without it they would
        // look like ordinary cells.
        h->setProperty("encabezado", true);
        h->setGeometry(cx, 1, columnWidths[c], 21);
        h->setFont(look::font(12, true));
        h->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        h->setIndent(c == 0 ? 8 : 0);
        headers[static_cast<std::size_t>(c)] = h;
        for (int r = 0; r < tableRows; ++r) {
            auto* cell = new QLabel(table);
            cell->setObjectName(QStringLiteral("celda%1_%2").arg(r + 1).arg(c + 1));
            // Rows start below the header at 23 and are 17 high. The table's height of 161 has
            // room for eight of them, ending at 23 + 136 = 159, so more rows need a taller table.
            cell->setGeometry(cx, 23 + r * 17, columnWidths[c], 17);
            cell->setFont(look::font(12, c == 0));
            cell->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            cell->setIndent(c == 0 ? 8 : 0);
            cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = cell;
        }
        cx += columnWidths[c];
    }
    // Called only now because it uses the headers, the cells and the chart view made above.
    describeTableForReaders();

    // Covers the area of the box, the chart and the table, which fill() hides whenever this note
    // is shown.
    emptyNote = makeLabel(QStringLiteral("lblSinHistoria"),
        QStringLiteral("Aún no tienes exámenes calificados. Cuando califiques un examen por materia o el examen "
                       "general, aquí verás cómo te va en cada tema y cuáles te conviene practicar."),
        QRect(100, 220, 600, 120), 18, false, look::body);
    emptyNote->setWordWrap(true);
    emptyNote->setAlignment(Qt::AlignCenter);

    practiceHint = makeLabel(QStringLiteral("lblPractica"), {}, QRect(16, 546, 380, 44), 12, false, look::body);
    practiceHint->setWordWrap(true);
    practiceButton
        = new GraphicButton(QStringLiteral("gbpractica"), QStringLiteral("Practicar mis temas débiles"), this);
    practiceButton->setGeometry(404, 548, 240, 40);
    practiceButton->setCaptionPixelSize(14);
    backButton = new GraphicButton(QStringLiteral("gb1"), QStringLiteral("Regresar"), this);
    backButton->setGeometry(654, 548, 130, 40);
    connectGuarded(practiceButton, &GraphicButton::clicked, this, &TopicStatsScreen::startPractice);
    connectGuarded(backButton, &GraphicButton::clicked, this, [this] { closeScreen(); });
}

TopicStatsScreen::~TopicStatsScreen() = default;

void TopicStatsScreen::onShow()
{
    studentName->setText(Variables::UserName);
    // The subject is picked from the statistics just read, so this comes first. Each new show
    // starts from the default subject again.
    load();
    subject = stats.defaultSubject();
    fill();
}

// Back from a practice: the statistics have learnt from it; the subject stays.
void TopicStatsScreen::onBringForward()
{
    load();
    fill();
}

void TopicStatsScreen::onClose()
{
    if (GradeChooserScreen* chooser = screens().gradeChooser)
        chooser->showScreen();
}

void TopicStatsScreen::load()
{
    // Starts from a summary of nothing, so that a missing database does not leave the figures of
    // an earlier load on the screen.
    stats = history::summarise({}, {});
    if (!Connection::exists(Connection::mainDatabase)) {
        guidance::notice(guidance::missingDatabaseNotice());
        return;
    }
    db->connect();
    stats = history::readTopicStatistics(*db, Variables::UserId);
    db->disconnect();
}

void TopicStatsScreen::chooseSubject(int subjectCode)
{
    // A subject the statistics do not have is ignored, and the current one stays.
    if (!stats.find(subjectCode))
        return;
    subject = subjectCode;
    fill();
}

// Brings every widget in line with stats and subject. It can run again at any time, so each path
// also undoes what an earlier call may have left visible.
void TopicStatsScreen::fill()
{
    const bool none = stats.empty();
    emptyNote->setVisible(none);
    // These depend only on whether there are statistics at all. The weak entries, both notes and
    // the practice button depend on the subject and are set further down.
    for (QWidget* w : std::initializer_list<QWidget*> { weakBox, weakTitle, chartView, table, practiceHint })
        w->setVisible(!none);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        subjectButtons[i]->setVisible(!none);
        subjectButtons[i]->setCurrent(tabs[i].code == subject);
    }
    const history::SubjectTopics* s = stats.find(subject);
    // The fill methods do not run on this path, so whatever they may have shown earlier is hidden
    // here.
    if (none || !s) {
        for (QLabel* l : weakNames)
            l->hide();
        for (QLabel* l : weakDetails)
            l->hide();
        weakNote->hide();
        chartNote->hide();
        practiceButton->hide();
        return;
    }
    fillWeakest(*s);
    // Has to follow the visibility loop above: that shows the chart view whenever there are
    // statistics, and this hides it again for a subject without questions.
    fillChart(*s);
    fillTable(*s);
    const bool canPractise = !s->weakest.empty();
    practiceButton->setVisible(true);
    practiceButton->setEnabled(canPractise);
    // Weak topics are announced with the size of the practice. Without any, the hint says either
    // that all is mastered or how many questions a topic needs before it can count as weak.
    practiceHint->setText(canPractise
            ? QStringLiteral("%1 preguntas de tus temas más débiles, primero las que no has visto o fallaste. "
                             "No entra en tu historial de calificaciones.")
                  .arg(exam::subjectExamQuestions)
            : s->allMastered
            ? QStringLiteral("No hay temas débiles que practicar: en todos llevas el 100 % de aciertos.")
            : QStringLiteral("Podrás practicar cuando al menos %1 preguntas de un mismo tema te hayan salido en "
                             "exámenes calificados (las que dejaste en blanco también cuentan).")
                  .arg(history::weakMinimum));
}

void TopicStatsScreen::fillWeakest(const history::SubjectTopics& s)
{
    // Mastery is tested first, then the number of weak topics. The last title is the one for a
    // subject with no weak topic yet and no mastery either.
    weakTitle->setText(s.allMastered ? QStringLiteral("Tus temas")
            : s.weakest.size() == 1  ? QStringLiteral("Tu tema más débil")
            : s.weakest.size() == 2  ? QStringLiteral("Tus dos temas más débiles")
            : s.weakest.size() == 3  ? QStringLiteral("Tus tres temas más débiles")
                                     : QStringLiteral("Tus temas más débiles"));
    for (std::size_t i = 0; i < weakNames.size(); ++i) {
        const bool shown = i < s.weakest.size();
        weakNames[i]->setVisible(shown);
        weakDetails[i]->setVisible(shown);
        if (!shown)
            continue;
        // weakest holds positions in topics, not the topics themselves.
        const history::TopicStats& t = s.topics[static_cast<std::size_t>(s.weakest[i])];
        // Topic and percentage go into one arg call, which replaces both places in a single pass.
        // A percent sign followed by a digit inside the topic's name is therefore not taken for a
        // place to fill.
        weakNames[i]->setText(
            QStringLiteral("%1. %2 — %3 de aciertos").arg(i + 1).arg(t.topic, history::percentText(t.percentRight())));
        // Reads, for example, "Acertaste 6 de 10 preguntas · 14 de 40 del banco sin ver", with the
        // time on the next line.
        weakDetails[i]->setText(QStringLiteral("Acertaste %1 de %2 · %3 de %4 del banco sin ver\n%5")
                                    .arg(t.right)
                                    .arg(questionsText(t.questions))
                                    .arg(t.unseen)
                                    .arg(t.bankQuestions)
                                    .arg(timeText(t)));
    }
    // The note stands in for the empty list. Its text tells three cases apart: everything
    // mastered, no questions in this subject at all, and questions but too few in any one topic.
    weakNote->setVisible(s.weakest.empty());
    if (s.allMastered)
        weakNote->setText(QStringLiteral("Ningún tema débil: dominas todos los temas con al menos %1 preguntas, con el "
                                         "100 % de aciertos en cada uno.")
                              .arg(history::weakMinimum));
    else if (s.weakest.empty())
        weakNote->setText(s.questions == 0
                ? QStringLiteral("Aún no tienes respuestas de esta materia. Califica un examen de %1 para ver tus "
                                 "temas.")
                      .arg(subjectTitle(s.subject))
                : QStringLiteral("Ningún tema tiene todavía %1 preguntas contestadas o dejadas en tus exámenes; "
                                 "sigue practicando para saber cuáles te cuestan más.")
                      .arg(history::weakMinimum));
}

void TopicStatsScreen::fillChart(const history::SubjectTopics& s)
{
    // Chart and note exclude each other: a subject with no questions gets the sentence instead of
    // empty axes.
    const bool data = s.questions > 0;
    chartView->setVisible(data);
    chartNote->setVisible(!data);
    chartNote->setText(data ? QString() : QStringLiteral("Sin respuestas en esta materia todavía."));
    // A horizontal chart draws its first category at the bottom: the topics go in from the last, so
    // that they read from the top in the subject's order.
    QStringList categories;
    QList<qreal> overall;
    QList<qreal> recent;
    for (auto it = s.topics.rbegin(); it != s.topics.rend(); ++it) {
        categories << it->topic;
        overall << it->percentRight();
        recent << it->recentPercent();
    }
    // Values and categories are matched by position, so both sets are emptied before the topic
    // names change and refilled in the same order after. Otherwise bars of the former subject
    // could stand beside the new names.
    overallSet->remove(0, overallSet->count());
    recentSet->remove(0, recentSet->count());
    topicAxis->clear();
    topicAxis->append(categories);
    overallSet->append(overall);
    recentSet->append(recent);
}

// Writes one topic per row in the subject's order. Rows beyond the topics are cleared, not hidden:
// the table keeps its shape, and screen readers pass over the empty cells because
// describeTableForReaders marks them as decoration.
void TopicStatsScreen::fillTable(const history::SubjectTopics& s)
{
    for (int r = 0; r < tableRows; ++r) {
        const bool shown = r < static_cast<int>(s.topics.size());
        auto& row = cells[static_cast<std::size_t>(r)];
        if (!shown) {
            for (QLabel* cell : row)
                cell->clear();
            continue;
        }
        const history::TopicStats& t = s.topics[static_cast<std::size_t>(r)];
        // A topic that has not come up in an exam has no share right, so it gets a dash instead of
        // a percentage.
        const bool any = t.questions > 0;
        // The same rounding to milliseconds as in timeText, so the table and the list of weak
        // topics give the same time.
        const QString median = t.medianSeconds
            ? exam::durationText(static_cast<std::int64_t>(std::llround(*t.medianSeconds * 1000)))
            : QStringLiteral("—");
        // One text per column, in the order of headerTexts; the loop below indexes it up to
        // tableColumns, so a new column needs an entry here too.
        const QStringList texts { t.topic, QString::number(t.questions), QString::number(t.answered),
            any ? history::percentText(t.percentRight()) : QStringLiteral("—"), history::trendText(t), median,
            QStringLiteral("%1 de %2").arg(t.unseen).arg(t.bankQuestions) };
        for (int c = 0; c < tableColumns; ++c)
            row[static_cast<std::size_t>(c)]->setText(texts[c]);
        // A weak topic's name in maroon.
        const bool weak = std::find(s.weakest.begin(), s.weakest.end(), r) != s.weakest.end();
        // Row number and topic position are the same, which is why r can be looked up in weakest
        // directly. The empty style matters as well: it removes the maroon left by a subject shown
        // before.
        row[0]->setStyleSheet(weak ? QStringLiteral("color: rgb(122,28,42);") : QString());
    }
}

void TopicStatsScreen::startPractice()
{
    // The button is disabled without weak topics, but the method checks for itself, and does
    // nothing when the subject is unknown or has none.
    const history::SubjectTopics* s = stats.find(subject);
    if (!s || s->weakest.empty())
        return;
    // The exam screen is given names, so the positions in weakest are turned into topic names
    // here.
    QStringList topics;
    for (int i : s->weakest)
        topics << s->topics[static_cast<std::size_t>(i)].topic;
    Variables::SubjectCode = subject;
    Variables::SubjectTitle = subjectTitle(subject);
    // The full time of a subject exam, unlike the practices of the study plan, whose minutes
    // follow their number of questions.
    Variables::ExamMinutes = QStringLiteral("24");
    // Clears the shared flag that the study plan sets for its own practices, so that this one is
    // not taken for one of them.
    Variables::PlanPractice = false;
    // Topics and records come from the same load, so they fit each other, and both are set before
    // the exam screen is shown.
    screens().subjectExam->practiceTopics = topics;
    screens().subjectExam->practiceRecords = stats.rightLastTime;
    screens().subjectExam->showScreen();
}
