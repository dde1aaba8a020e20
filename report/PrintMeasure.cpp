/*
 * Sets up the 1×1 image whose resolution all measurements use.
 */
#include "report/PrintMeasure.h"

PrintMeasure::PrintMeasure() : m_device(1, 1, QImage::Format_Mono)
{
    const int dotsPerMeter = qRound(dpi / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}
