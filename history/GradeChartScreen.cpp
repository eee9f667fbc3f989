#include "GradeChartScreen.h"

#include "GradeChooserScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/Paging.h"
#include "core/data/Connection.h"
#include "core/history/GradeTrend.h"
#include "core/plan/ExamDate.h"
#include "core/plan/StudyClock.h"
#include "widgets/Accessibility.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"
#include "widgets/StillChart.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

namespace {

const QColor lime { 0, 255, 0 };
const QColor blue { 0, 0, 255 };
// Lime alone is too light for a white plot (1.4:1); a dark green rim around its line and triangles
// carries it (over 7:1).
const QColor limeRim { 0, 100, 0 };
// The trend in the headings' maroon, dashed, over a pale band of its spread.
const QColor trendColour { 122, 28, 42 };
const QColor bandColour { 122, 28, 42, 40 };
// Room above 10 and below 0, so that a mark at either end is drawn whole inside the plot.
constexpr qreal headroom = 0.4;

// Lime triangles for the student's grades, outlined so that they stand out on a light plot.
QImage triangleMarker()
{
    const qreal s = 11;
    QImage img(static_cast<int>(s), static_cast<int>(s), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(limeRim, 1));
    p.setBrush(lime);
    p.drawPolygon(QPolygonF { QPointF(s / 2, 0.5), QPointF(s - 0.5, s - 0.5), QPointF(0.5, s - 0.5) });
    return img;
}

// Small 3 × 3 blue squares for the career's average.
QImage squareMarker()
{
    QImage img(3, 3, QImage::Format_ARGB32_Premultiplied);
    img.fill(blue);
    return img;
}

QLineSeries* makeSeries(const QString& name, const QColor& colour, const QImage& marker)
{
    auto* s = new QLineSeries;
    s->setName(name);
    s->setPen(QPen(colour, 2));
    s->setColor(colour);
    s->setPointsVisible(true);
    s->setPointLabelsVisible(false);
    s->setMarkerSize(marker.width());
    s->setLightMarker(marker);
    return s;
}

// A drop-down list that opens below its box (or above it when there is no room below) with at most
// five rows, and stays inside the box's window. The platform's own popup would open over the box,
// centred on the current row, as tall as the whole list.
class LookupBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        QComboBox::showPopup();
        QWidget* popup = view()->window();
        if (popup == window())
            return;
        const QRect area = window()->geometry();
        const QRect boxArea(mapToGlobal(QPoint(0, 0)), size());
        QRect r = popup->geometry();
        r.setWidth(std::min(r.width(), area.width()));
        r.setHeight(std::min(r.height(), std::max(boxArea.top() - area.top(), area.bottom() - boxArea.bottom())));
        if (boxArea.bottom() + r.height() <= area.bottom())
            r.moveTop(boxArea.bottom() + 1);
        else
            r.moveBottom(boxArea.top() - 1);
        r.moveLeft(std::clamp(boxArea.left(), area.left(), area.right() + 1 - r.width()));
        popup->setGeometry(r);
    }
};

QComboBox* makeBox(QWidget* parent, const QString& name, const QRect& geometry, int popupWidth)
{
    auto* box = new LookupBox(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setFont(look::font(13));
    box->setMaxVisibleItems(5);
    // The list drops below the box and keeps to five rows.
    box->setStyleSheet(QStringLiteral(
        "QComboBox { combobox-popup: 0; }"
        "QComboBox QAbstractItemView { background: white; border: 1px solid rgb(200,202,210); outline: 0; }"
        "QComboBox QAbstractItemView::item { min-height: 24px; padding: 0px 6px; }"
        "QComboBox QAbstractItemView::item:selected { background: rgb(0,128,128); color: white; }"));
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->view()->setMinimumWidth(popupWidth);
    box->view()->setTextElideMode(Qt::ElideRight);
    // The platform's popup scrolls without a bar; a list of five rows needs one.
    box->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return box;
}

// The boxes key on names: a name that appears twice stands for its first row.
int firstWithSameText(const QComboBox* box, int index)
{
    const QString text = box->itemText(index);
    for (int i = 0; i < index; ++i)
        if (box->itemText(i) == text)
            return i;
    return index;
}

QLabel* makeCell(QWidget* parent, int number, const QRect& geometry)
{
    auto* cell = new QLabel(parent);
    cell->setObjectName(QStringLiteral("Panel%1").arg(number));
    cell->setGeometry(geometry);
    cell->setAlignment(Qt::AlignCenter);
    cell->setFont(look::font(13));
    return cell;
}

}

GradeChartScreen::GradeChartScreen()
    : Screen(QStringLiteral("TfrmCalif"))
    , db(std::make_unique<Connection>(Connection::mainDatabase))
    , gradeMarker(triangleMarker())
    , averageMarker(squareMarker())
{
    setBandTitle(QStringLiteral("Calificaciones"));

    studentName = makeLabel(QStringLiteral("Label1"), {}, QRect(420, 10, 356, 40), 18, true, look::white);
    studentName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    subjectHeading = makeLabel(QStringLiteral("Label2"), {}, QRect(24, 104, 544, 30), 20, true, look::maroon);

    auto* comparison = new QFrame(this);
    comparison->setObjectName(QStringLiteral("comparisonBox"));
    comparison->setGeometry(580, 136, 204, 190);
    comparison->setStyleSheet(QStringLiteral(
        "QFrame#comparisonBox { background: white; border: 1px solid rgb(220,222,228); border-radius: 8px; }"));
    comparisonCaption
        = makeLabel(QStringLiteral("Label5"), QStringLiteral("Comparar mi calificación contra la media de:"),
            QRect(592, 146, 184, 40), 13, true, look::maroon);
    comparisonCaption->setWordWrap(true);
    regionCaption = makeLabel(QStringLiteral("Label3"), QStringLiteral("Zona:"), QRect(592, 194, 184, 18), 13, true);
    regionBox = makeBox(this, QStringLiteral("JvDBLookupCombo1"), QRect(592, 214, 180, 30), 180);
    careerCaption = makeLabel(QStringLiteral("Label4"), QStringLiteral("Carrera:"), QRect(592, 254, 184, 18), 13, true);
    careerBox = makeBox(this, QStringLiteral("JvDBLookupCombo2"), QRect(592, 274, 180, 30), 420);
    regionBox->setAccessibleName(QStringLiteral("Zona"));
    careerBox->setAccessibleName(QStringLiteral("Carrera"));
    connectGuarded(regionBox, &QComboBox::currentIndexChanged, this, &GradeChartScreen::chooseRegion);
    connectGuarded(careerBox, &QComboBox::currentIndexChanged, this, &GradeChartScreen::chooseCareer);

    chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(8);
    chart->setBackgroundPen(QPen(QColor(220, 222, 228)));
    chart->setMargins(QMargins(6, 4, 12, 6));
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setFont(look::font(12, true));
    chart->legend()->setLabelColor(look::body);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    chart->setPlotAreaBackgroundBrush(look::white);
    chart->setPlotAreaBackgroundVisible(true);
    // The rim goes in first, so that the lime line is drawn over it.
    gradeSeriesRim = new QLineSeries;
    gradeSeriesRim->setPen(QPen(limeRim, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    gradeSeries = makeSeries(QStringLiteral("CALIFICACIONES"), lime, gradeMarker);
    averageSeries = makeSeries(QStringLiteral("PROMEDIO CARRERA 2015"), blue, averageMarker);
    spreadBand = new QAreaSeries(new QLineSeries, new QLineSeries);
    spreadBand->setName(QStringLiteral("MARGEN"));
    spreadBand->setBrush(bandColour);
    spreadBand->setPen(Qt::NoPen);
    trendSeries = new QLineSeries;
    trendSeries->setName(QStringLiteral("TENDENCIA"));
    trendSeries->setPen(QPen(trendColour, 2, Qt::DashLine));
    trendSeries->setColor(trendColour);
    chart->addSeries(spreadBand);
    chart->addSeries(trendSeries);
    chart->addSeries(gradeSeriesRim);
    chart->addSeries(gradeSeries);
    chart->addSeries(averageSeries);
    for (QLegendMarker* m : chart->legend()->markers(spreadBand))
        m->setVisible(false);
    for (QLegendMarker* m : chart->legend()->markers(gradeSeriesRim))
        m->setVisible(false);
    // The average's own points are 3 × 3 squares; its legend shows a square of the legend's size.
    for (QLegendMarker* m : chart->legend()->markers(averageSeries))
        m->setShape(QLegend::MarkerShapeRectangle);
    leftAxis = new QValueAxis;
    leftAxis->setRange(-headroom, 10 + headroom);
    leftAxis->setTickType(QValueAxis::TicksDynamic);
    leftAxis->setTickAnchor(0);
    leftAxis->setTickInterval(2);
    leftAxis->setLabelFormat(QStringLiteral("%.0f"));
    leftAxis->setLabelsFont(look::font(11));
    leftAxis->setLabelsColor(look::body);
    chart->addAxis(leftAxis, Qt::AlignLeft);
    spreadBand->attachAxis(leftAxis);
    trendSeries->attachAxis(leftAxis);
    gradeSeriesRim->attachAxis(leftAxis);
    gradeSeries->attachAxis(leftAxis);
    averageSeries->attachAxis(leftAxis);
    connectGuarded(chart, &QChart::plotAreaChanged, this, &GradeChartScreen::updateMarkers);
    still_chart::ignoreWindowActivation(chart);
    chartView = new QChartView(chart, this);
    chartView->setObjectName(QStringLiteral("Chart1"));
    chartView->setGeometry(16, 136, 552, 306);
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setRubberBand(QChartView::NoRubberBand);
    chartView->setFrameShape(QFrame::NoFrame);
    chartView->setFocusPolicy(Qt::NoFocus); // a picture: nothing in it answers a key
    chartView->setStyleSheet(QStringLiteral("background: transparent;"));
    trendSentence = makeLabel(QStringLiteral("lblTendencia"), {}, QRect(580, 334, 204, 110), 13, false, look::body);
    trendSentence->setWordWrap(true);
    trendSentence->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rebuildChart();

    // The table: dates above grades, ten columns after the caption column.
    table = new QFrame(this);
    table->setObjectName(QStringLiteral("Panel1"));
    table->setGeometry(16, 452, 662, 74);
    table->setStyleSheet(QStringLiteral(
        "QFrame#Panel1 { background: white; border: 1px solid rgb(200,202,210); }"
        "QLabel { color: rgb(96,96,100); border-left: 1px solid rgb(225,227,232); }"
        "QLabel#Panel22 { color: white; background: rgb(122,28,42); border: none; font-weight: bold; }"));
    gradeCaption = makeCell(table, 22, QRect(1, 37, 60, 36));
    gradeCaption->setText(QStringLiteral("Calif."));
    auto* rule = new QFrame(table);
    rule->setGeometry(61, 36, 600, 1);
    rule->setStyleSheet(QStringLiteral("background: rgb(225,227,232);"));
    for (int k = 0; k < Paging::perPage; ++k) {
        dateCells[k] = makeCell(table, 2 + k, QRect(61 + k * 60, 1, 60, 35));
        gradeCells[k] = makeCell(table, 12 + k, QRect(61 + k * 60, 37, 60, 36));
        gradeCells[k]->setFont(look::font(14, true));
        // Under the date, the time of an exam that shares its day with another.
        timeCells[k] = new QLabel(table);
        timeCells[k]->setObjectName(QStringLiteral("time%1").arg(k + 1));
        timeCells[k]->setGeometry(62 + k * 60, 19, 58, 15);
        timeCells[k]->setAlignment(Qt::AlignCenter);
        timeCells[k]->setFont(look::font(11));
        timeCells[k]->setStyleSheet(QStringLiteral("QLabel { border: none; color: rgb(0,110,110); }"));
    }
    table->setProperty("tag", 0);
    // A reader walks the table through its grade cells, each saying its exam's date and grade; the
    // chart above draws the same figures.
    readers::describe(table, { QAccessible::Grouping, [] { return QStringLiteral("Tabla de calificaciones"); }, {} });
    chartView->setAccessibleName(QStringLiteral("Gráfica de calificaciones"));
    chartView->setAccessibleDescription(QStringLiteral("Los mismos datos están en la tabla de calificaciones"));
    for (int k = 0; k < Paging::perPage; ++k) {
        QLabel* grade = gradeCells[k];
        QLabel* date = dateCells[k];
        QLabel* time = timeCells[k];
        readers::describe(grade,
            { QAccessible::StaticText,
                [grade, date, time] {
                    const QString when
                        = time->text().isEmpty() ? date->text() : date->text() + QLatin1Char(' ') + time->text();
                    return QStringLiteral("Examen del %1: calificación %2").arg(when, grade->text());
                },
                [grade] { return readers::Marks { .decoration = grade->text().isEmpty() }; } });
        readers::decoration(date);
        readers::decoration(time);
    }
    readers::describe(gradeCaption, { QAccessible::StaticText, [] { return QStringLiteral("Calificaciones"); }, {} });

    previousButton = new GraphicButton(
        QStringLiteral("jvg1"), QStringLiteral("Diez anteriores"), this, GraphicButton::Style::Picture);
    previousButton->setPicture(QStringLiteral("arrow-prev.svg"));
    previousButton->setGeometry(696, 473, 32, 32);
    nextButton = new GraphicButton(
        QStringLiteral("jvg3"), QStringLiteral("Diez siguientes"), this, GraphicButton::Style::Picture);
    nextButton->setPicture(QStringLiteral("arrow-next.svg"));
    nextButton->setGeometry(740, 473, 32, 32);
    connectGuarded(previousButton, &GraphicButton::clicked, this, &GradeChartScreen::previousTen);
    connectGuarded(nextButton, &GraphicButton::clicked, this, &GradeChartScreen::nextTen);
    previousButton->hide();
    nextButton->hide();

    backButton = new GraphicButton(QStringLiteral("gb1"), QStringLiteral("Regresar"), this);
    backButton->setGeometry(640, 544, 140, 40);
    connectGuarded(backButton, &GraphicButton::clicked, this, [this] { closeScreen(); });
}

GradeChartScreen::~GradeChartScreen() = default;

int GradeChartScreen::page() const { return table->property("tag").toInt(); }

void GradeChartScreen::setPage(int page) { table->setProperty("tag", page); }

bool GradeChartScreen::connected() const { return db->connected(); }

void GradeChartScreen::onShow()
{
    {
        const QSignalBlocker regions(regionBox);
        const QSignalBlocker careers(careerBox);
        regionBox->clear();
        careerBox->clear();
        careerBox->setToolTip({});
    }
    regionIds.clear();
    careerIds.clear();
    subjectHeading->setText(Variables::HistoryTitle);
    studentName->setText(Variables::UserName);
    setPage(0);
    previousButton->hide();
    nextButton->hide();

    grades.clear();
    examDate = QDate();
    careerName.clear();
    careerAverageShown.reset();
    const bool data = Connection::exists(Connection::mainDatabase);
    if (data) {
        db->connect();
        grades = history::gradedExams(*db, Variables::SubjectCode, Variables::UserId, Variables::GradeColumn);
        examDate = plan::readExamDate(*db, Variables::UserId);
    }
    times = history::timeMarks(grades);
    rebuildChart();
    fillTable();
    updateTrendSentence();

    if (data) {
        const std::vector<history::ListEntry> regions = history::regions(*db);
        const QSignalBlocker block(regionBox);
        for (const history::ListEntry& region : regions) {
            regionBox->addItem(region.name);
            regionIds << region.id;
        }
        regionBox->setCurrentIndex(-1);
    }
    regionBox->setFocus();
}

void GradeChartScreen::onClose()
{
    db->disconnect();
    if (GradeChooserScreen* chooser = screens().gradeChooser)
        chooser->showScreen();
}

void GradeChartScreen::rebuildChart()
{
    gradeSeries->clear();
    averageSeries->clear();
    labels.clear();
    // The axis is made anew with all its labels before it joins the chart, which lays it out once.
    if (bottomAxis) {
        chart->removeAxis(bottomAxis);
        delete bottomAxis;
    }
    bottomAxis = new QCategoryAxis;
    bottomAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    bottomAxis->setLabelsAngle(-90);
    // The axis would shorten vertical labels to the width of a category.
    bottomAxis->setTruncateLabels(false);
    bottomAxis->setLabelsFont(look::font(10));
    bottomAxis->setLabelsColor(look::body);
    bottomAxis->setGridLineVisible(false);
    bottomAxis->setStartValue(-0.5);

    // Every point has its date label; where they would overlap, only every step-th one is drawn,
    // as many as the width holds. Two exams of one day share their label; the axis wants distinct
    // ones, so repeats carry zero-width spaces that do not show.
    const int n = static_cast<int>(grades.size());
    const int room = std::max(1, (chartView->width() - 64) / 14);
    const int step = std::max(1, (n + room - 1) / room);
    QHash<QString, int> repeats;
    QList<QPointF> points;
    points.reserve(n);
    labels.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QString label = history::dateText(grades[static_cast<std::size_t>(i)].date);
        labels << label;
        points << QPointF(i, grades[static_cast<std::size_t>(i)].grade);
        if (i % step != 0)
            continue;
        int& seen = repeats[label];
        const int marks = seen++ + (label.isEmpty() ? 1 : 0);
        bottomAxis->append(label + QString(marks, QChar(0x200B)), i);
    }
    // The exam date takes one more slot after the exams, when the line is carried on to it.
    const QDate today = study_clock::today();
    // Beyond the line's reach the slot is that of the furthest day it reaches.
    const QDate reach = n > 0 ? history::trendReach(grades) : QDate();
    const bool reaches = n >= history::trendMinimum && examDate.isValid() && examDate >= today
        && examDate >= grades.back().date.date() && reach > grades.back().date.date();
    dateSlot = reaches ? n : -1;
    projectedDay = reaches ? std::min(examDate, reach) : QDate();
    if (reaches)
        bottomAxis->append((projectedDay == examDate ? QStringLiteral("Examen ") : QString())
                + history::dateText(QDateTime(projectedDay, QTime(12, 0))),
            n);
    bottomAxis->setRange(-0.5, std::max<qreal>(static_cast<qreal>(n + (reaches ? 1 : 0)) - 0.5, 0.5));
    chart->addAxis(bottomAxis, Qt::AlignBottom);
    gradeSeriesRim->attachAxis(bottomAxis);
    gradeSeries->attachAxis(bottomAxis);
    averageSeries->attachAxis(bottomAxis);
    gradeSeriesRim->replace(points);
    gradeSeries->replace(points);
    spreadBand->attachAxis(bottomAxis);
    trendSeries->attachAxis(bottomAxis);
    drawTrend();
    updateMarkers();
}

void GradeChartScreen::drawTrend()
{
    QList<QPointF> line;
    QList<QPointF> upper;
    QList<QPointF> lower;
    const int n = static_cast<int>(grades.size());
    if (n >= history::trendMinimum) {
        const history::Trend t = history::fitTrend(history::trendPoints(grades));
        const int from = std::max(0, n - history::trendWindow);
        const QDateTime& first = grades[static_cast<std::size_t>(from)].date;
        const auto place = [&](qreal x, double day) {
            const double at = t.at(day);
            const double margin = t.margin(day);
            line << QPointF(x, std::clamp(at, 0.0, 10.0));
            upper << QPointF(x, std::clamp(at + margin, -headroom, 10 + headroom));
            lower << QPointF(x, std::clamp(at - margin, -headroom, 10 + headroom));
        };
        for (int i = from; i < n; ++i)
            place(i, static_cast<double>(first.msecsTo(grades[static_cast<std::size_t>(i)].date)) / 86400000.0);
        if (dateSlot >= 0)
            place(dateSlot, history::trendDay(grades, projectedDay));
    }
    trendSeries->replace(line);
    spreadBand->upperSeries()->replace(upper);
    spreadBand->lowerSeries()->replace(lower);
    trendSeries->setVisible(!line.isEmpty());
    spreadBand->setVisible(!line.isEmpty());
    // The band belongs to the trend's legend entry; showing it again brings its own back.
    for (QLegendMarker* m : chart->legend()->markers(spreadBand))
        m->setVisible(false);
}

void GradeChartScreen::updateTrendSentence()
{
    const QString text = history::trendSentence(grades, examDate, study_clock::today(), careerName, careerAverageShown);
    trendSentence->setText(text);
    trendSentence->setAccessibleName(text);
}

void GradeChartScreen::updateMarkers()
{
    // The points of a series are drawn while neighbours stay apart by more than their own width;
    // closer, the marks would merge into a band and the line alone reads better.
    // Before its first layout the plot takes nearly the whole view.
    const qreal width = chart->plotArea().width() > 0 ? chart->plotArea().width() : chartView->width() - 60;
    const qreal span = bottomAxis ? bottomAxis->max() - bottomAxis->min() : 0;
    const qreal gap = span > 0 ? width / span : 0;
    const std::pair<QLineSeries*, const QImage&> marked[]
        = { { gradeSeries, gradeMarker }, { averageSeries, averageMarker } };
    for (const auto& [series, marker] : marked) {
        const bool shown = gap >= marker.width() + 2;
        if (shown == series->pointsVisible() && shown == !series->lightMarker().isNull())
            continue;
        // A series draws its picture at every point even without its points; both go together.
        series->setLightMarker(shown ? marker : QImage());
        series->setPointsVisible(shown);
    }
    // Without its triangles the lime line's legend shows a rimmed lime square.
    const bool triangles = gradeSeries->pointsVisible();
    for (QLegendMarker* m : chart->legend()->markers(gradeSeries)) {
        m->setShape(triangles ? QLegend::MarkerShapeFromSeries : QLegend::MarkerShapeRectangle);
        m->setPen(QPen(limeRim, 1));
        m->setBrush(lime);
    }
}

void GradeChartScreen::fillTable()
{
    const Paging::Page p = Paging(static_cast<int>(grades.size())).page(page());
    setPage(p.number);
    for (int k = 0; k < Paging::perPage; ++k) {
        const QString time = k < p.count ? times.value(p.first + k) : QString();
        if (k < p.count) {
            const history::GradedExam& exam = grades[static_cast<std::size_t>(p.first + k)];
            dateCells[k]->setText(history::dateText(exam.date));
            gradeCells[k]->setText(history::gradeText(exam.grade));
        } else {
            dateCells[k]->clear();
            gradeCells[k]->clear();
        }
        timeCells[k]->setText(time);
        dateCells[k]->setAlignment(time.isEmpty() ? Qt::AlignCenter : Qt::AlignHCenter | Qt::AlignTop);
        dateCells[k]->setContentsMargins(0, time.isEmpty() ? 0 : 3, 0, 0);
    }
    previousButton->setEnabled(p.previous);
    previousButton->setVisible(p.previous);
    nextButton->setEnabled(p.next);
    nextButton->setVisible(p.next);
}

void GradeChartScreen::nextTen()
{
    if (!Paging(static_cast<int>(grades.size())).page(page()).next)
        return;
    setPage(page() + 1);
    fillTable();
}

void GradeChartScreen::previousTen()
{
    if (!Paging(static_cast<int>(grades.size())).page(page()).previous)
        return;
    setPage(page() - 1);
    fillTable();
}

void GradeChartScreen::chooseRegion(int index)
{
    if (index < 0 || index >= regionIds.size() || !db->connected())
        return;
    const int region = regionIds[firstWithSameText(regionBox, index)];
    Variables::RegionId = QString::number(region);
    const std::vector<history::ListEntry> careers
        = history::comparisonCareers(*db, region, Variables::AreaCode.toInt());
    // The line of the career chosen before stays until another career is chosen.
    const QSignalBlocker block(careerBox);
    careerBox->clear();
    careerBox->setToolTip({});
    careerIds.clear();
    for (const history::ListEntry& career : careers) {
        careerBox->addItem(career.name);
        careerIds << career.id;
    }
    careerBox->setCurrentIndex(-1);
}

void GradeChartScreen::chooseCareer(int index)
{
    if (index < 0 || index >= careerIds.size() || !db->connected())
        return;
    careerBox->setToolTip(careerBox->itemText(index));
    const double average
        = history::careerAverage(*db, careerIds[firstWithSameText(careerBox, index)], Variables::CareerGradeColumn);
    // A flat line across the student's exams, one point per exam, and on to the exam date.
    const std::size_t slotCount = grades.size() + (dateSlot >= 0 ? 1 : 0);
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(slotCount));
    for (std::size_t i = 0; i < slotCount; ++i)
        points << QPointF(static_cast<qreal>(i), average);
    averageSeries->replace(points);
    careerName = careerBox->itemText(index);
    careerAverageShown = average;
    updateTrendSentence();
}
