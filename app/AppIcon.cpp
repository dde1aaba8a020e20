/*
 * Paints one picture, a rounded square with three bars, at four sizes into a single QIcon.
 */
#include "app/AppIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon appIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Shapes use a 64-unit grid: at size 16 the factor is 0.25, so the 56-unit square spans 14
        // pixels.
        p.scale(size / 64.0, size / 64.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x5f, 0x8b));
        p.drawRoundedRect(QRectF(4, 4, 56, 56), 10, 10);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(14, 36, 8, 16));
        p.drawRect(QRectF(28, 26, 8, 26));
        p.setBrush(QColor(0xff, 0xd2, 0x4a));
        p.drawRect(QRectF(42, 16, 8, 36));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
