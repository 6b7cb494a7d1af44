// The widget of a Label control. Qt lays out and shapes a word-wrapped label's
// whole text at each paint, though only the lines its height holds show; a
// long caption that changes often (a notice scrolled a character at a time)
// then costs far more than what is seen. This label paints only the part of
// its text that fills every line Qt would draw, found once for each text and
// kept, and so draws the same pixels. Its text() stays the whole caption.
#pragma once

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QSize>
#include <QString>

namespace forms_qt {

class LabelWidget : public QLabel {
public:
    explicit LabelWidget(QWidget* parent) : QLabel(parent) {}

    // The part of the text that paints as the whole text does (the whole text
    // when no shorter part is known to).
    QString ShownPart();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool PaintsAsPlainWrappedText() const;
    // Whether `part`, the beginning of the text, holds every line Qt lays out
    // in the label for the whole text, each ended where the whole text ends it.
    bool HoldsEveryLineShown(const QString& part) const;

    // Lengths of the shown parts found, by text, for one font and size.
    QHash<QString, qsizetype> shownLengths_;
    QFont lengthsFont_;
    QSize lengthsSize_;
};

}  // namespace forms_qt
