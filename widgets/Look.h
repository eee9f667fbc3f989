#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;
class QApplication;
class QWidget;

// The shared look of every screen: palette, type and the SVG artwork compiled into the program.
namespace look {

inline const QColor maroon { 122, 28, 42 };
inline const QColor body { 96, 96, 100 };
inline const QColor teal { 0, 128, 128 };
inline const QColor clock { 72, 112, 114 };
inline const QColor surface { 247, 248, 250 };
inline const QColor white { 255, 255, 255 };
// Controls that cannot be used now: caption 5.9 : 1 on its face, rim 3.7 : 1 on the lightest page.
inline const QColor disabledFace { 226, 227, 231 };
inline const QColor disabledRim { 128, 128, 134 };
inline const QColor disabledInk { 84, 84, 90 };
inline constexpr int screenWidth = 800;
inline constexpr int screenHeight = 600;
inline constexpr int bandHeight = 96;

// Contrast ratio of two colours as the accessibility guidelines compute it, from 1 (same
// luminance) to 21 (black on white). Text wants 4.5, lines and marks of a chart 3.
double contrastRatio(const QColor& a, const QColor& b);

QString fontFamily();
QFont font(int pixelSize, bool bold = false);

// Renders assets/<name> (an SVG of the program's resources) into `rect`; false when it is missing.
bool paintAsset(QPainter& painter, const QString& name, const QRectF& rect);
QPixmap assetPixmap(const QString& name, const QSize& size);
bool hasAsset(const QString& name);

// Application font and palette; call once after the application object exists.
void applyToApplication(QApplication& app);

}
