#include "ConfirmBox.h"

#include "app/Variables.h"
#include "widgets/GraphicButton.h"
#include "widgets/Look.h"

#include <QLabel>

ConfirmBox::ConfirmBox()
    : Screen(QStringLiteral("TfrmAviso3"), { 383, 242 }, QStringLiteral("box.svg"))
{
    setWindowModality(Qt::ApplicationModal);
    Label1 = makeLabel(QStringLiteral("Label1"), {}, QRect(24, 44, 335, 120), 15, true, look::maroon);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    gb2 = new GraphicButton(QStringLiteral("gb2"), QStringLiteral("Sí"), this);
    gb2->setGeometry(40, 180, 140, 40);
    gb1 = new GraphicButton(QStringLiteral("gb1"), QStringLiteral("No"), this);
    gb1->setGeometry(203, 180, 140, 40);
    connect(gb2, &GraphicButton::clicked, this, [this] {
        Variables::ConfirmAnswer = 1;
        closeScreen();
    });
    connect(gb1, &GraphicButton::clicked, this, [this] {
        Variables::ConfirmAnswer = 0;
        closeScreen();
    });
}

void ConfirmBox::onShow() { Label1->setText(Variables::ConfirmText); }
