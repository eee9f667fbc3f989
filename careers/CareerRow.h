#pragma once

#include <QLabel>
#include <functional>

// One row of the careers list: a career name that turns teal under the mouse and opens the career
// when clicked. A name too long for the row is shortened on screen only; text() keeps all of it.
class CareerRow : public QLabel {
public:
    CareerRow(const QString& objectName, QWidget* parent);
    std::function<void()> onClick;
    bool ruleAbove = false; // a thin line along the top, between this row and the one above
    // The colour of the name at rest; also ends a highlight left over from before.
    void setInk(const QColor& colour);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    // A row is a Tab stop with a frame while it has the focus; Enter or Space opens it as a click does.
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    void setHovered(bool on);
    QColor ink;
    bool hovered = false;
};
