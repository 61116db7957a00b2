#pragma once
#include <QColor>
#include <QRect>

class QWidget;

namespace inherited {

// Lengths of the user interface are twips (1/1440 inch), held as single-precision values.
// They become pixels at the screen's logical DPI (15 twips per pixel at 96 DPI).
double twipsPerPixelX();
double twipsPerPixelY();
int twipsToPxX(float twips);
int twipsToPxY(float twips);
float pxToTwipsX(int px);
float pxToTwipsY(int px);

// Place a widget by its design place in twips, relative to its parent.
void placeTwips(QWidget *w, float left, float top, float width, float height);
float leftTwips(const QWidget *w);
float topTwips(const QWidget *w);
float widthTwips(const QWidget *w);
float heightTwips(const QWidget *w);
// What the setters below take: a size must be a number of at least 0, a place any number.
bool acceptsSize(float v);
bool acceptsPlace(float v);
// Each setter refuses any other value the way the original controls did: it throws.
void setLeftTwips(QWidget *w, float v);
void setTopTwips(QWidget *w, float v);
void setWidthTwips(QWidget *w, float v);
void setHeightTwips(QWidget *w, float v);

// Colours are 0x00BBGGRR values; 0x800000nn names the system colour nn.
QColor colorFromRef(quint32 ref);
quint32 refFromColor(const QColor &c);

} // namespace inherited
