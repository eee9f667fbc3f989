#pragma once

#include "core/exam/Pictures.h"

#include <QTextEdit>

// A box of rich text that may show pictures of the bank: each <img src="NAME"> of the text is drawn
// from its SVG at the box's width (never wider than the drawing's own size) and at the screen's pixel
// density, so that it stays sharp at any scale. A name the box was not given shows nothing.
class RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;

    // Shows `html` with `pictures` (name -> SVG bytes).
    void showRichText(const QString& html, const exam::Pictures& pictures = {});

    // The size, in the box's own (logical) pixels, at which a drawing of `natural` size is shown in a box
    // whose text is `room` pixels wide.
    static QSize shownSize(QSize natural, int room);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    exam::Pictures pictures;
    QHash<QString, QSize> sizes; // name -> size shown
};
