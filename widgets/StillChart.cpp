#include "StillChart.h"

#include <QEvent>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>

namespace still_chart {

namespace {

    class ActivationFilter : public QObject {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
                return true;
            return QObject::eventFilter(watched, event);
        }
    };

}

void ignoreWindowActivation(QChart* chart)
{
    // The chart and its legend are the scene's widgets that the view hands the events to.
    auto* filter = new ActivationFilter(chart);
    chart->installEventFilter(filter);
    chart->legend()->installEventFilter(filter);
}

}
