#pragma once

#include <QAbstractButton>

class QPainter;

// A clickable picture with three faces: passive, active (mouse over) and pushed. The faces are SVG
// artwork; the caption, when there is one, is drawn crisply over them and is also the button's
// accessible name. Tab gives it the focus (a mouse click does not take it), Enter or Space press it,
// and the focused button wears a frame.
class GraphicButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style {
        Solid, // filled button (accept, exit, grade ...)
        Link, // thin text link (section bar, help topics)
        Picture // a picture without caption (arrows)
    };

    GraphicButton(const QString& objectName, const QString& caption, QWidget* parent, Style style = Style::Solid);

    // Faces for the Picture style: one picture for all three states, shaded for hover and push.
    void setPicture(const QString& assetName);
    void setCurrent(bool current); // marks the current section of a section bar
    bool isCurrent() const { return current; }
    void setCaptionPixelSize(int px);
    // Links on the coloured header band are drawn in white.
    void setOnBand(bool band)
    {
        onBand = band;
        update();
    }

    QSize sizeHint() const override;

    // The face drawn now: pushed while held down, active while the pointer is over the enabled
    // button, passive otherwise.
    enum class Face { Passive, Active, Pushed };
    Face face() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    // A screen that hides under the pointer sends its buttons no leave; coming back, a button takes
    // its face from where the pointer is then.
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void paintFocusFrame(QPainter& p, const QRectF& r) const;
    void setHovered(bool on);
    bool pointerOver() const;
    Style style;
    QString picture;
    bool current = false;
    bool hovered = false;
    bool onBand = false;
};
