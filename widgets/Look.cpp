/*
 * Supplies the fonts, palette, contrast figures and SVG artwork the widgets draw with. All artwork
 * goes through renderer(), which loads each name once and keeps the result for the life of the
 * program. A name that cannot be loaded yields null there, which paintAsset() and hasAsset() pass
 * on as false.
 */
#include "Look.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace look {

namespace {

    QSvgRenderer* renderer(const QString& name)
    {
        static QHash<QString, QSvgRenderer*> cache;
        auto it = cache.find(name);
        if (it != cache.end())
            return it.value();
        const QString path = QStringLiteral(":/assets/") + name;
        QSvgRenderer* r = QFile::exists(path) ? new QSvgRenderer(path) : nullptr;
        if (r && !r->isValid()) {
            delete r;
            r = nullptr;
        }
        // Failures are cached as null too, so a missing name costs one lookup in the resources.
        // The cache owns the renderers; callers must not delete them.
        cache.insert(name, r);
        return r;
    }

}

namespace {
    double luminance(const QColor& c)
    {
        // Undoes the sRGB gamma before the channels are weighted: a channel of 0.5 counts as about
        // 0.214.
        auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        const QColor rgb = c.toRgb();
        return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
    }
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter: black and
    // white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString fontFamily() { return QStringLiteral("Liberation Sans"); }

QFont font(int pixelSize, bool bold)
{
    QFont f(fontFamily());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

bool hasAsset(const QString& name) { return renderer(name) != nullptr; }

bool paintAsset(QPainter& painter, const QString& name, const QRectF& rect)
{
    QSvgRenderer* r = renderer(name);
    if (!r)
        return false;
    r->render(&painter, rect);
    return true;
}

QPixmap assetPixmap(const QString& name, const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The result is not checked: for a missing asset the caller gets a fully transparent pixmap of
    // the size asked for.
    paintAsset(p, name, QRectF(0, 0, size.width(), size.height()));
    return pm;
}

void applyToApplication(QApplication& app)
{
    app.setFont(font(13));
    QPalette pal = app.palette();
    pal.setColor(QPalette::Window, surface);
    pal.setColor(QPalette::WindowText, body);
    pal.setColor(QPalette::Base, white);
    pal.setColor(QPalette::Text, body);
    pal.setColor(QPalette::Highlight, teal);
    pal.setColor(QPalette::HighlightedText, white);
    pal.setColor(QPalette::Button, surface);
    pal.setColor(QPalette::ButtonText, maroon);
    app.setPalette(pal);
}

}
