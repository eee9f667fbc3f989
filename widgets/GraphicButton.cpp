/*
 * Draws a push button in one of three styles and lets Enter press it as Space does. Hover is kept
 * in one flag, fed by the enter, leave, show and hide events, while the down state is the one
 * QAbstractButton holds. face() joins the two into the face that paintEvent() draws, and the
 * setters ask for a repaint so that the change shows. Where an SVG is missing, plain shapes stand
 * in for it.
 */
#include "GraphicButton.h"

#include "Look.h"

#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

GraphicButton::GraphicButton(const QString& name, const QString& caption, QWidget* parent, Style s)
    : QAbstractButton(parent)
    , style(s)
{
    setObjectName(name);
    setText(caption);
    setAccessibleName(caption);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setCaptionPixelSize(style == Style::Link ? 13 : 14);
}

void GraphicButton::setCaptionPixelSize(int px)
{
    // The caption is drawn in the widget's own font, so that its metrics tell what the caption needs.
    setFont(look::font(px, true));
    update();
}

void GraphicButton::setPicture(const QString& assetName)
{
    picture = assetName;
    update();
}

void GraphicButton::setCurrent(bool c)
{
    current = c;
    update();
}

// Fixed per style: neither the caption nor its pixel size changes the hint.
QSize GraphicButton::sizeHint() const { return style == Style::Solid ? QSize(160, 40) : QSize(120, 28); }

void GraphicButton::setHovered(bool on)
{
    if (hovered == on)
        return;
    hovered = on;
    update();
}

bool GraphicButton::pointerOver() const { return rect().contains(mapFromGlobal(QCursor::pos())); }

GraphicButton::Face GraphicButton::face() const
{
    // Being held down wins over hover. The hover flag is kept even while the button is disabled,
    // so one enabled under the pointer turns active without a new enter event.
    if (isDown())
        return Face::Pushed;
    return hovered && isEnabled() ? Face::Active : Face::Passive;
}

void GraphicButton::enterEvent(QEnterEvent* e)
{
    setHovered(true);
    QAbstractButton::enterEvent(e);
}

void GraphicButton::leaveEvent(QEvent* e)
{
    setHovered(false);
    QAbstractButton::leaveEvent(e);
}

void GraphicButton::showEvent(QShowEvent* e)
{
    QAbstractButton::showEvent(e);
    setHovered(pointerOver());
}

void GraphicButton::hideEvent(QHideEvent* e)
{
    setHovered(false);
    QAbstractButton::hideEvent(e);
}

namespace {
bool isEnterKey(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
}

void GraphicButton::keyPressEvent(QKeyEvent* e)
{
    // Space is the button's own key; Enter presses it the same way.
    if (isEnterKey(e) && !e->isAutoRepeat()) {
        setDown(true);
        e->accept();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void GraphicButton::keyReleaseEvent(QKeyEvent* e)
{
    if (isEnterKey(e) && !e->isAutoRepeat()) {
        e->accept();
        // A release that finds the button not down, as when Enter was pressed on another control,
        // is used up without a click.
        if (isDown()) {
            setDown(false);
            click();
        }
        return;
    }
    QAbstractButton::keyReleaseEvent(e);
}

void GraphicButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const Face f = face();
    const bool pushed = f == Face::Pushed;
    const bool active = f == Face::Active;
    const char* state = pushed ? "pushed" : (active ? "active" : "passive");

    if (style == Style::Picture) {
        if (!look::paintAsset(p, picture, r)) {
            QPainterPath path;
            path.addRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
            p.fillPath(path, look::maroon);
        }
        // The one picture serves all states: black at 60/255 (about 24 %) darkens it when pushed,
        // white at 50/255 (about 20 %) lightens it under the pointer.
        if (pushed)
            p.fillRect(r, QColor(0, 0, 0, 60));
        else if (active)
            p.fillRect(r, QColor(255, 255, 255, 50));
        paintFocusFrame(p, r);
        return;
    }

    // The file name joins style and state: a hovered Solid button asks for button-active.svg, a
    // Link at rest for link-passive.svg.
    const QString face = QStringLiteral("%1-%2.svg").arg(style == Style::Solid ? "button" : "link", state);
    if (!isEnabled() && style == Style::Solid) {
        // A button that cannot be pressed now: a grey face with a darker rim, its caption still
        // readable (a faded caption on the maroon face was not).
        QPainterPath path;
        path.addRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
        p.fillPath(path, look::disabledFace);
        p.setPen(QPen(look::disabledRim, 2));
        p.drawPath(path);
        p.setPen(look::disabledInk);
        p.setFont(font());
        p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextWordWrap, text());
        return;
    } else if (!look::paintAsset(p, face, r)) {
        QPainterPath path;
        path.addRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
        if (style == Style::Solid)
            p.fillPath(path, pushed ? QColor(90, 18, 30) : (active ? look::teal : look::maroon));
        else if (active || pushed)
            p.fillPath(path, QColor(0, 128, 128, pushed ? 77 : 38));
    }
    if (style == Style::Link && current) {
        // QRectF's bottom() is the true lower edge, so the bar fills the last three pixels: y 25
        // to 28 on a link 28 high.
        p.fillRect(QRectF(r.left() + 6, r.bottom() - 3, r.width() - 12, 3), onBand ? look::white : look::teal);
    }
    QColor ink = style == Style::Solid || onBand ? look::white : (current || active ? look::teal : look::maroon);
    // Only links get here disabled; the other two styles have returned by now.
    if (!isEnabled())
        ink = look::disabledInk;
    p.setPen(ink);
    p.setFont(font());
    // Two more pixels at the bottom move the centred caption down by one while pushed: on a button
    // 40 high the centre goes from 20 to 21.
    p.drawText(r.adjusted(4, 0, -4, pushed ? 2 : 0), Qt::AlignCenter | Qt::TextWordWrap, text());
    paintFocusFrame(p, r);
}

void GraphicButton::paintFocusFrame(QPainter& p, const QRectF& r) const
{
    if (!hasFocus())
        return;
    // Two rings, dark outside and light inside, so the frame shows on light and dark faces alike.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 20, 24), 2));
    // A pen two wide straddles its path, so this ring covers pixels 0 to 2 from the edge and the
    // next one 2 to 4: they touch without overlapping.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
    p.setPen(QPen(look::white, 2, Qt::DashLine));
    p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 6, 6);
}
