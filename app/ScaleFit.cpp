#include "ScaleFit.h"

#include "ProgramImage.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdlib>

namespace scale_fit {

namespace {
    constexpr const char* fittedMarker = "OSKA07_SCALE_FITTED";
}

double fittingFactor(const QSizeF& available, const QSize& window, double current)
{
    if (window.isEmpty() || available.isEmpty() || current <= 0)
        return current;
    const double shrink = std::min(available.width() / window.width(), available.height() / window.height());
    if (shrink >= 1.0)
        return current;
    // Rounded down to hundredths, so the window is never a pixel too large.
    return std::floor(current * shrink * 100.0) / 100.0;
}

void restartIfTooLarge(const QSize& window)
{
    if (qEnvironmentVariableIsSet(fittedMarker))
        return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    bool set = false;
    double current = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
    if (!set || current <= 0)
        current = 1.0;
    const double fitting = fittingFactor(screen->availableGeometry().size().toSizeF(), window, current);
    if (fitting >= current || fitting <= 0)
        return;
    if (!qEnvironmentVariableIsSet("OSKA07_DESKTOP_SCALE"))
        qputenv("OSKA07_DESKTOP_SCALE", QByteArray::number(current, 'f', 2)); // the desktop's own factor
    qputenv("QT_SCALE_FACTOR", QByteArray::number(fitting, 'f', 2));
    qputenv(fittedMarker, "1");
    program_image::replaceWith(QCoreApplication::applicationFilePath(), QCoreApplication::arguments());
    // Not restarted: go on at the current size rather than not at all.
}

}
