/*
 * Draws a career name as a clickable row and runs onClick from the mouse or the keyboard. Hover
 * changes go through setHovered(), which puts the colour into the palette's WindowText, and
 * paintEvent() reads it back from there. Focus is not stored: paintEvent() asks hasFocus().
 */
#include "CareerRow.h"

#include "widgets/Guard.h"
#include "widgets/Look.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CareerRow::CareerRow(const QString& name, QWidget* parent)
    : QLabel(parent)
    , ink(look::body)
{
    setObjectName(name);
    setFont(look::font(15));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setInk(look::body);
}

void CareerRow::setInk(const QColor& colour)
{
    ink = colour;
    // Rebuilds the palette, without which the new ink would not reach paintEvent().
    setHovered(false);
}

void CareerRow::setHovered(bool on)
{
    hovered = on;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, hovered ? look::teal : ink);
    setPalette(pal);
}

void CareerRow::enterEvent(QEnterEvent* e)
{
    setHovered(true);
    QLabel::enterEvent(e);
}

void CareerRow::leaveEvent(QEvent* e)
{
    setHovered(false);
    QLabel::leaveEvent(e);
}

void CareerRow::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    // A press that is dragged off the row and released outside it opens nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
        guard::run(onClick);
}

void CareerRow::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    // A key handled here goes no further; other keys, and these too while onClick is empty, pass
    // on to QLabel.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && onClick) {
        guard::run(onClick);
        return;
    }
    QLabel::keyPressEvent(e);
}

void CareerRow::focusInEvent(QFocusEvent* e)
{
    QLabel::focusInEvent(e);
    // The focus frame is painted by hand, so a change of focus has to ask for a repaint.
    update();
}

void CareerRow::focusOutEvent(QFocusEvent* e)
{
    QLabel::focusOutEvent(e);
    update();
}

void CareerRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Keeps 14 pixels free at each side: a row 300 wide shortens names wider than 272.
    const QRect r = rect().adjusted(14, 0, -14, 0);
    if (hovered) {
        p.fillRect(rect(), QColor(0, 128, 128, 22));
        p.fillRect(QRect(0, 0, 4, height()), look::teal);
    }
    if (ruleAbove)
        p.fillRect(QRect(13, 0, width() - 26, 1), QColor(236, 237, 241));
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    if (hasFocus()) {
        // The frame of the keyboard's row, as on the graphic buttons: dark outside, light inside.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(20, 20, 24), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        p.setPen(QPen(look::white, 2, Qt::DashLine));
        p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 4, 4);
    }
}
