/*
 * Builds the program's icon by painting one picture laid out in 64-unit coordinates at 16, 32 and
 * 64 pixels. Each size is painted directly rather than scaled down from one bitmap.
 */
#include "app/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace app {

QIcon appIcon()
{
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap pm(size, size);
        // Starting transparent means only the drawn shapes show.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the 64-unit layout onto the pixmap: at 16 pixels the factor is 0.25, so a rectangle
        // at x = 20 lands at x = 5.
        p.scale(size / 64.0, size / 64.0);
        p.setPen(QPen(QColor(0x2f, 0x6f, 0x2f), 2));
        p.setBrush(QColor(0xc0, 0xff, 0xc0));
        p.drawRoundedRect(QRectF(4, 12, 40, 46), 3, 3);
        p.setPen(QPen(QColor(0x1f, 0x5f, 0x7f), 2));
        p.setBrush(QColor(0xc0, 0xff, 0xff));
        p.drawRoundedRect(QRectF(20, 6, 40, 46), 3, 3);
        p.setPen(QPen(QColor(0x1f, 0x3f, 0x5f), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(27, 16, 53, 16);
        p.drawLine(27, 24, 49, 24);
        p.drawLine(27, 32, 53, 32);
        p.drawLine(27, 40, 45, 40);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0x40, 0x40));
        p.drawEllipse(QPointF(14, 50), 5, 5);
        // The painter has to finish before the pixmap is added to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace app
