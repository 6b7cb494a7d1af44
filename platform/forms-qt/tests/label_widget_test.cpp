// A label paints the part of its text its lines show: the same pixels as Qt's
// own label with the whole text, at every step of a text scrolled on a
// character at a time.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QWidget>

#include "platform/forms-qt/label_widget.h"
#include "platform/forms-qt/tests/offscreen.h"

namespace {

using forms_qt::LabelWidget;

const QString kSentence =
    "Ringing the bells by hand while the schedule runs may double a stroke.  Keep the tower door shut when the "
    "clock strikes, and leave the ropes tied.  Any change to the hammers or the wiring is for the bellhanger; "
    "the caretaker only starts, stops and sets the times.";

// Qt's QLabel and the LabelWidget under test, given the same settings and stacked in one window;
// SamePixels compares what each paints.
struct Labels {
    QWidget window;
    QLabel* plain;
    LabelWidget* drawn;

    Labels(QSize size, int pixelSize, bool enabled = true) {
        QFont font("DejaVu Sans");
        font.setPixelSize(pixelSize);
        // The window fits both labels stacked with a 10-pixel gap: a 399 by 15 label gives a
        // window 399 by 40.
        window.resize(size.width(), 2 * size.height() + 10);
        plain = new QLabel(&window);
        drawn = new LabelWidget(&window);
        // The cast lets both go in one list of QLabel pointers, so wrap, alignment, font, size and
        // enabled state are set identically and only the painting can differ.
        for (QLabel* label : {plain, static_cast<QLabel*>(drawn)}) {
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setFont(font);
            label->resize(size);
            label->setEnabled(enabled);
        }
        drawn->move(0, size.height() + 10);
        window.show();
        testing::Settle();
    }
    void Show(const QString& text) {
        plain->setText(text);
        drawn->setText(text);
    }
    // Each label is grabbed on its own, so their different places in the window do not matter.
    bool SamePixels() { return plain->grab().toImage() == drawn->grab().toImage(); }
};

TEST(LabelWidget, EveryStepOfAScrolledTextPaintsAsQtsLabelDoes) {
    testing::EnsureOffscreenView();
    // The 100 leading spaces make the first steps show mostly blank text, and each mid() shifts
    // the sentence in by step characters.
    const QString scrolled = QString(100, u' ') + kSentence;
    struct Case {
        const char* name;
        QSize size;
        int pixelSize;
        bool enabled;
        // Characters skipped between checks; with step 3 every third starting position is
        // compared.
        int step;
    } cases[] = {
        {"one line high, as the notice", {399, 15}, 11, true, 1},
        {"two lines high", {210, 30}, 11, true, 3},
        {"a line and a half, a larger font", {300, 24}, 15, true, 3},
        {"disabled", {399, 15}, 11, false, 5},
    };
    for (const auto& c : cases) {
        Labels labels(c.size, c.pixelSize, c.enabled);
        // Counts the steps at which the label painted only part of its text.
        qsizetype shorter = 0;
        for (qsizetype from = 0; from < scrolled.size(); from += c.step) {
            labels.Show(scrolled.mid(from));
            ASSERT_TRUE(labels.SamePixels()) << c.name << " at " << from;
            // The shown part only limits painting: text() still returns everything that was set.
            EXPECT_EQ(labels.drawn->text(), scrolled.mid(from)) << c.name;
            if (labels.drawn->ShownPart().size() < labels.drawn->text().size()) ++shorter;
        }
        // Most steps paint a part: the text runs well past what shows.
        EXPECT_GT(shorter, scrolled.size() / c.step / 2) << c.name;
    }
}

// Each of these texts must come back whole from ShownPart and still paint as QLabel does.
TEST(LabelWidget, TextsQtDrawsOtherwiseArePaintedWhole) {
    testing::EnsureOffscreenView();
    // One line at the notice's size, so the long texts run well past what shows.
    Labels labels({399, 15}, 11);
    const QString cases[] = {
        "<b>Ringing</b> " + kSentence,                  // rich text
        kSentence.left(120) + "\n" + kSentence,          // a line break of its own
        kSentence.left(120) + "\u05D0\u05D1 " + kSentence,  // right to left
        "Short enough to show whole.",
    };
    for (const QString& text : cases) {
        labels.Show(text);
        EXPECT_EQ(labels.drawn->ShownPart(), text) << text.toStdString();
        EXPECT_TRUE(labels.SamePixels()) << text.toStdString();
    }
}

}  // namespace
