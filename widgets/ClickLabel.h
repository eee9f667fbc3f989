#pragma once

#include <QLabel>

// A label that can be clicked (number labels of the answer sheet, letter labels of the options).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    ClickLabel(const QString& objectName, const QString& text, QWidget* parent);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed = false;
};
