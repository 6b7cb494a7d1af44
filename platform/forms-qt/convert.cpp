#include "platform/forms-qt/convert.h"

#include "platform/oa/date.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>

namespace forms_qt {

QColor ToQColor(forms::Color c) {
    forms::Color rgb = forms::ResolveColor(c);
    return QColor(forms::RedOf(rgb), forms::GreenOf(rgb), forms::BlueOf(rgb));
}

forms::Color FromQColor(const QColor& c) { return forms::RGB(c.red(), c.green(), c.blue()); }

InstalledFace InstalledFaceOf(const std::string& name) {
    // The platform's faces and the installed faces drawn to their metrics. The
    // dialog face (a bitmap face) sets narrower than the metric-compatible
    // Arial face at the same height: it is drawn condensed to its advances.
    static const std::map<std::string, InstalledFace> kFaces = {
        {"ms sans serif", {"Liberation Sans", kDialogFaceStretch}},
        {"microsoft sans serif", {"Liberation Sans", kDialogFaceStretch}},
        {"ms shell dlg", {"Liberation Sans", kDialogFaceStretch}},
        {"ms shell dlg 2", {"Liberation Sans", kDialogFaceStretch}},
        {"arial", {"Liberation Sans", 100}},
        {"helvetica", {"Liberation Sans", 100}},
        {"times new roman", {"Liberation Serif", 100}},
        {"ms serif", {"Liberation Serif", 100}},
        {"times", {"Liberation Serif", 100}},
        {"courier new", {"Liberation Mono", 100}},
        {"courier", {"Liberation Mono", 100}},
        {"lucida console", {"Liberation Mono", 100}},
    };
    auto it = kFaces.find(S(Q(name).trimmed().toLower()));
    return it != kFaces.end() ? it->second : InstalledFace{Q(name), 100};
}

int FontPixelSize(double points) {
    return std::max(1, static_cast<int>(std::lround((points > 0 ? points : 8.25) * kLayoutDpi / 72.0)));
}

QFont ToQFont(const forms::StdFont& font) {
    InstalledFace face = InstalledFaceOf(font.name);
    QFont f(face.family);
    if (face.stretch != 100) f.setStretch(face.stretch);
    // Sizes in pixels at the layout's 96 dots per inch, so text keeps to the
    // twips geometry whatever the screen's own resolution.
    f.setPixelSize(font.heightPx > 0 ? font.heightPx : FontPixelSize(font.size));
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
