#include "RichTextBox.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QUrl>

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
    if (pictures.isEmpty() || !html.contains(QLatin1String("<img "))) {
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
        QSize size;
        if (svg != pictures.constEnd()) {
            QSvgRenderer renderer(*svg);
            if (renderer.isValid())
                size = shownSize(renderer.defaultSize(), room);
        }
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
    QImage image(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
        QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSvgRenderer renderer(*svg);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}
