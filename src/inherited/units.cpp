/*
 * Converts lengths between twips and pixels at the primary screen's logical DPI, read anew on each
 * call, places and measures widgets in twips, and turns 0x00BBGGRR colour values into QColor and
 * back. Each setter checks its value first and throws error 380 without moving or resizing the
 * widget.
 */
#include "inherited/units.h"
#include "inherited/errors.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace inherited {

namespace {
double dpiX()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    // When there is no primary screen, 96 DPI is assumed: 1440 / 96 = 15 twips per pixel.
    return s ? s->logicalDotsPerInchX() : 96.0;
}
double dpiY()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchY() : 96.0;
}
} // namespace

bool acceptsSize(float v)
{
    // NaN fails both tests and infinity fails isfinite, so only finite sizes of 0 or more pass.
    return v >= 0 && std::isfinite(v);
}
bool acceptsPlace(float v)
{
    return std::isfinite(v);
}

namespace {
// "Invalid property value" in the original controls.
void refuse()
{
    raise(err::InvalidPropertyValue);
}
} // namespace

double twipsPerPixelX()
{
    return 1440.0 / dpiX();
}
double twipsPerPixelY()
{
    return 1440.0 / dpiY();
}
int twipsToPxX(float twips)
{
    // Rounds to the nearest pixel, halves away from zero: at 15 twips per pixel, 22.5 twips is 1.5
    // and becomes 2.
    return int(std::lround(twips / twipsPerPixelX()));
}
int twipsToPxY(float twips)
{
    return int(std::lround(twips / twipsPerPixelY()));
}
float pxToTwipsX(int px)
{
    return float(px * twipsPerPixelX());
}
float pxToTwipsY(int px)
{
    return float(px * twipsPerPixelY());
}

void placeTwips(QWidget *w, float left, float top, float width, float height)
{
    w->setGeometry(twipsToPxX(left), twipsToPxY(top), twipsToPxX(width), twipsToPxY(height));
}
float leftTwips(const QWidget *w)
{
    return pxToTwipsX(w->x());
}
float topTwips(const QWidget *w)
{
    return pxToTwipsY(w->y());
}
float widthTwips(const QWidget *w)
{
    return pxToTwipsX(w->width());
}
float heightTwips(const QWidget *w)
{
    return pxToTwipsY(w->height());
}
void setLeftTwips(QWidget *w, float v)
{
    if (!acceptsPlace(v))
        refuse();
    w->move(twipsToPxX(v), w->y());
}
void setTopTwips(QWidget *w, float v)
{
    if (!acceptsPlace(v))
        refuse();
    w->move(w->x(), twipsToPxY(v));
}
void setWidthTwips(QWidget *w, float v)
{
    if (!acceptsSize(v))
        refuse();
    w->resize(twipsToPxX(v), w->height());
}
void setHeightTwips(QWidget *w, float v)
{
    if (!acceptsSize(v))
        refuse();
    w->resize(w->width(), twipsToPxY(v));
}

QColor colorFromRef(quint32 ref)
{
    if (ref & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        // For a system colour the low byte picks the palette role; any number without its own case
        // gets the window colour.
        switch (ref & 0xFFu) {
        case 8: return pal.color(QPalette::WindowText); // window text
        case 11: return pal.color(QPalette::Window); // inactive border: the dialog face
        case 5: return pal.color(QPalette::Base);
        default: return pal.color(QPalette::Window);
        }
    }
    // Red is the low byte: 0x0000FF00 is pure green, 0x00FF0000 pure blue.
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

quint32 refFromColor(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

} // namespace inherited
