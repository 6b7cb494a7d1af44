#include "platform/forms-qt/label_widget.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace forms_qt {

namespace {

// Texts remembered for one font and size; more start the count again.
constexpr qsizetype kMostKept = 1024;

// Text that Qt lays out left to right, one line after another, whatever
// follows: no line breaks, tabs or other controls, and only characters of the
// scripts before Hebrew (Latin, Greek, Cyrillic and the like), so nothing is
// written right to left or shaped across the place the part ends.
bool PlainLeftToRight(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x590 && c != QChar(0x7F) && c != QChar(0x85);
    });
}

}  // namespace

bool LabelWidget::PaintsAsPlainWrappedText() const {
    const Qt::TextFormat format = textFormat();
    const bool plain = format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text()));
    const auto selectable = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
    return plain && wordWrap() && frameWidth() == 0 && margin() == 0 && indent() <= 0 && !buddy() &&
           !(textInteractionFlags() & selectable) && pixmap().isNull() && picture().isNull() && !movie();
}

bool LabelWidget::HoldsEveryLineShown(const QString& part) const {
    // The lines as Qt's wrapped text drawing lays them out: each as wide as
    // the label, the first at the top, each below the one before and the
    // font's leading, on a whole pixel; no more once one reaches the label's
    // foot. A line is known to be the whole text's own when it ends before
    // the part does (a word that did not fit sent the rest on). The leading
    // taken is at most Qt's, so no line is taken for the last when Qt lays
    // out another.
    QTextLayout layout(part, font(), this);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    const QRect room = contentsRect();
    const qreal leading = std::floor(QFontMetricsF(font(), this).leading());
    qreal bottom = 0;
    bool holds = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        if (line.textStart() + line.textLength() >= part.size()) break;
        bottom = std::ceil(bottom + leading) + line.ascent() + line.descent();
        if (bottom >= room.height()) {
            holds = true;
            break;
        }
    }
    layout.endLayout();
    return holds;
}

QString LabelWidget::ShownPart() {
    const QString whole = text();
    if (!PaintsAsPlainWrappedText() || !PlainLeftToRight(whole)) return whole;
    const QRect room = contentsRect();
    if (font() != lengthsFont_ || room.size() != lengthsSize_ || shownLengths_.size() >= kMostKept) {
        shownLengths_.clear();
        lengthsFont_ = font();
        lengthsSize_ = room.size();
    }
    if (const auto known = shownLengths_.constFind(whole); known != shownLengths_.constEnd()) return whole.left(*known);
    // A first try: about as many characters as the lines in the label hold,
    // and a line more; then half as many again each time, up to the whole
    // text. A part ends after a run of spaces, where a line may end.
    const QFontMetricsF metrics(font(), this);
    const qreal lines = room.height() / std::max<qreal>(1, metrics.height()) + 1;
    qsizetype length = static_cast<qsizetype>(lines * room.width() / std::max<qreal>(1, metrics.averageCharWidth()));
    qsizetype shown = whole.size();
    for (length = std::max<qsizetype>(length, 8); length < whole.size(); length += length / 2) {
        qsizetype end = whole.indexOf(u' ', length - 1);
        if (end < 0) break;
        while (end < whole.size() && whole[end] == u' ') ++end;
        if (end >= whole.size()) break;
        if (HoldsEveryLineShown(whole.left(end))) {
            shown = end;
            break;
        }
    }
    shownLengths_.insert(whole, shown);
    return whole.left(shown);
}

void LabelWidget::paintEvent(QPaintEvent* event) {
    const QString part = ShownPart();
    if (part.size() == text().size()) {
        QLabel::paintEvent(event);
        return;
    }
    // As the label draws plain text: its alignment with the wrap, left to right.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    const int flags = static_cast<int>(QStyle::visualAlignment(Qt::LeftToRight, alignment())) | Qt::TextWordWrap |
                      Qt::TextExpandTabs | Qt::TextForceLeftToRight;
    style()->drawItemText(&painter, contentsRect(), flags, option.palette, isEnabled(), part, foregroundRole());
}

}  // namespace forms_qt
