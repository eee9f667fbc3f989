#include "RichTextBox.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QUrl>

namespace {

// What a drawing gives once: its own size, and its images by the size and density they were drawn at.
// Keyed by the SVG's bytes, so that a drawing that changes is drawn anew; the bank's drawings are few
// and small.
struct Drawn {
    QSize natural;
    QHash<QPair<QSize, qreal>, QImage> images;
};

Drawn& drawnOf(const QByteArray& svg)
{
    static QHash<QByteArray, Drawn> cache;
    auto it = cache.find(svg);
    if (it == cache.end()) {
        QSvgRenderer renderer(svg);
        it = cache.insert(svg, Drawn { renderer.isValid() ? renderer.defaultSize() : QSize(), {} });
    }
    return *it;
}

}

QSize RichTextBox::shownSize(QSize natural, int room)
{
    if (natural.isEmpty())
        return {};
    if (room <= 0 || natural.width() <= room)
        return natural;
    return QSize(room, std::max(1, int(std::lround(double(natural.height()) * room / natural.width()))));
}

void RichTextBox::showRichText(const QString& html, const exam::Pictures& given)
{
    pictures = given;
    sizes.clear();
    if (!html.contains(QLatin1String("<img "))) {
        setHtml(html);
        return;
    }
    // The room a line of text has: the viewport less the document's margins on both sides.
    const int room = viewport()->width() - 2 * int(std::ceil(document()->documentMargin()));
    static const QRegularExpression img(QStringLiteral("<img src=\"([^\"<>&]+)\"[^>]*>"));
    QString sized;
    qsizetype last = 0;
    for (auto it = img.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        sized += QStringView(html).mid(last, m.capturedStart(0) - last);
        last = m.capturedEnd(0);
        const QString name = m.captured(1);
        const auto svg = pictures.constFind(name);
        const QSize size = svg != pictures.constEnd() ? shownSize(drawnOf(*svg).natural, room) : QSize();
        if (size.isEmpty())
            continue; // nothing to draw: no broken-picture mark either
        sizes.insert(name, size);
        sized += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
                     .arg(name)
                     .arg(size.width())
                     .arg(size.height());
    }
    sized += QStringView(html).mid(last);
    // The document keeps the images it loaded: a new text draws its pictures anew.
    document()->clear();
    setHtml(sized);
}

QVariant RichTextBox::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource)
        return QTextEdit::loadResource(type, name);
    const QString key = name.toString();
    const auto svg = pictures.constFind(key);
    const QSize size = sizes.value(key);
    if (svg == pictures.constEnd() || size.isEmpty())
        return QTextEdit::loadResource(type, name);
    const qreal dpr = devicePixelRatioF();
    Drawn& drawn = drawnOf(*svg);
    QImage& image = drawn.images[qMakePair(size, dpr)];
    if (image.isNull()) {
        image = QImage(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
            QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QSvgRenderer renderer(*svg);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return image;
}
