#pragma once

class QChart;

// A chart that is not painted again when its window gains or loses the keyboard. Each of the chart's
// own widgets repaints itself whole on those events, for a palette that might differ between an
// active and an inactive window; a chart that draws only in its own colours (as every chart of the
// program does) looks the same either way, and a new window, which the window manager activates
// right after its first paint, would otherwise be painted twice.
namespace still_chart {

void ignoreWindowActivation(QChart* chart);

}
