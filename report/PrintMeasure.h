#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>

// Measures text in millimetres as it prints: at a printer's resolution, where hinting no
// longer shifts widths, so that the summary and the panel's pages lay out the same in the
// preview, the PDF and on paper.
class PrintMeasure
{
public:
    static constexpr int dpi = 1200;

    PrintMeasure();
    [[nodiscard]] QFontMetricsF metrics(const QFont& font) const { return {font, &m_device}; }
    [[nodiscard]] qreal mm(const QFont& font, const QString& text) const
    {
        return toMm(metrics(font).horizontalAdvance(text));
    }
    static qreal toMm(qreal pixels) { return pixels * 25.4 / dpi; }

private:
    QImage m_device;
};
