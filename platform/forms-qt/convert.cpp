#include "platform/forms-qt/convert.h"

#include "platform/oa/date.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace forms_qt {

QColor ToQColor(forms::Color c) {
    forms::Color rgb = forms::ResolveColor(c);
    return QColor(forms::RedOf(rgb), forms::GreenOf(rgb), forms::BlueOf(rgb));
}

forms::Color FromQColor(const QColor& c) { return forms::RGB(c.red(), c.green(), c.blue()); }

QFont ToQFont(const forms::StdFont& font) {
    // The system's dialog font has no alias of its own on Linux: its
    // metric-compatible stand-in keeps captions at the widths the layouts were made for.
    QFont f(font.name == "MS Sans Serif" ? QStringLiteral("Liberation Sans") : Q(font.name));
    if (font.heightPx > 0)
        f.setPixelSize(font.heightPx);
    else
        f.setPointSizeF(font.size > 0 ? font.size : 8.25);
    f.setWeight(static_cast<QFont::Weight>(std::clamp(font.EffectiveWeight(), 100, 900)));
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikethrough);
    if (font.widthPx > 0) {
        // A font made to a given character width: stretch the face to it.
        double natural = QFontMetricsF(f).averageCharWidth();
        if (natural > 0) f.setStretch(std::clamp(static_cast<int>(std::lround(font.widthPx * 100.0 / natural)), 1, 4000));
    }
    return f;
}

QPixmap ToQPixmap(const forms::PicturePtr& picture) {
    if (!picture || picture->Empty()) return {};
    if (!picture->path.empty()) return QPixmap(Q(picture->path));
    QImage image(reinterpret_cast<const uchar*>(picture->argb.data()), picture->width, picture->height,
                 picture->width * 4, QImage::Format_ARGB32);
    return QPixmap::fromImage(image.copy());
}

QIcon ToQIcon(const forms::PicturePtr& picture) {
    QPixmap pixmap = ToQPixmap(picture);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QDateTime FromOaDate(double value) {
    double clamped = std::clamp(value, oa::kMinDateValue, oa::kMaxDateValue);
    msg::CivilTime c = oa::ToCivil(oa::Date(clamped));
    return QDateTime(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second, c.nanosecond / 1000000));
}

double ToOaDate(const QDateTime& t) {
    msg::CivilTime c;
    c.year = t.date().year();
    c.month = t.date().month();
    c.day = t.date().day();
    c.hour = t.time().hour();
    c.minute = t.time().minute();
    c.second = t.time().second();
    c.nanosecond = t.time().msec() * 1000000;
    return oa::FromCivil(c).Value();
}

}  // namespace forms_qt
