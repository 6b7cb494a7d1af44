// Conversions between the model's values and Qt's.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include "platform/forms/control.h"

namespace forms_qt {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

QColor ToQColor(forms::Color c);
forms::Color FromQColor(const QColor& c);
// The twips layout's resolution: 15 twips, one pixel, at 96 dots per inch.
inline constexpr int kLayoutDpi = 96;
// The installed face drawn to the metrics of a face the windows name (MS Sans
// Serif, Arial, Courier New ...), with the stretch (percent) that matches its
// advances; any other name as it stands.
struct InstalledFace {
    QString family;
    int stretch = 100;
};
inline constexpr int kDialogFaceStretch = 90;
InstalledFace InstalledFaceOf(const std::string& name);
// A point size as pixels at the layout's resolution.
int FontPixelSize(double points);
QFont ToQFont(const forms::StdFont& font);
QPixmap ToQPixmap(const forms::PicturePtr& picture);
QIcon ToQIcon(const forms::PicturePtr& picture);
inline int Px(int twips) { return twips / forms::kTwipsPerPixel; }
// OLE Automation dates (days since 1899-12-30, the time of day as the fraction);
// values outside the valid range are taken as its nearest end.
QDateTime FromOaDate(double value);
double ToOaDate(const QDateTime& t);

}  // namespace forms_qt
