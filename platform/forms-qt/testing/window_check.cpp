#include "platform/forms-qt/testing/window_check.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <climits>
#include <cmath>
#include <functional>

#include "platform/forms-qt/view.h"
#include "platform/forms-qt/widgets.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/msg/loop.h"

namespace forms_qt::testing {
namespace {

std::string Describe(const forms::Form& form, const forms::Control& control, const std::string& what) {
    return form.Name() + "." + control.Name() + (control.Index() >= 0 ? "(" + std::to_string(control.Index()) + ")" : "") +
           ": " + what;
}

std::string SizeText(QSize size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

// Every control of a container and of the containers inside it.
void ForEachControl(const forms::Container& container, const std::function<void(const forms::Control&)>& visit) {
    for (const forms::Control* c : container.Controls()) {
        visit(*c);
        if (auto* inner = dynamic_cast<const forms::Container*>(c)) ForEachControl(*inner, visit);
    }
}

// The room a button's text needs, as the style draws it.
QSize ButtonTextNeeds(const QAbstractButton& button) {
    QSize text = QFontMetricsF(button.font()).size(Qt::TextShowMnemonic, button.text()).toSize();
    QStyle* style = button.style();
    if (auto* check = qobject_cast<const QCheckBox*>(&button))
        return text + QSize(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check) +
                                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check),
                            0);
    if (auto* option = qobject_cast<const QRadioButton*>(&button))
        return text + QSize(style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, option) +
                                style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, option),
                            0);
    int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    return text + QSize(2 * frame, 2 * frame);
}

}  // namespace

void UseOffscreenView() {
    static bool started = false;
    if (started) return;
    started = true;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "window_check";
    static char* argv[] = {name, nullptr};
    InstallQtView(argc, argv);
}

void ShowAndSettle(forms::Form& form) {
    form.Show();
    for (int i = 0; i < 5; ++i) {
        msg::DoEvents();
        QApplication::processEvents();
    }
}

std::vector<std::string> ControlsOutsideClientArea(const forms::Form& form) {
    std::vector<std::string> faults;
    QWidget* client = ClientOf(form);
    if (!client) return {form.Name() + ": no view"};
    const QRect area = client->rect();
    ForEachControl(form, [&](const forms::Control& control) {
        QWidget* widget = WidgetOf(control);
        if (!widget) return;
        const QRect place(widget->mapTo(client, QPoint(0, 0)), widget->size());
        if (!area.contains(place))
            faults.push_back(Describe(form, control,
                                      "lies at " + std::to_string(place.left()) + "," + std::to_string(place.top()) + " " +
                                          SizeText(place.size()) + ", outside the client area of " + SizeText(area.size())));
    });
    return faults;
}

std::vector<std::string> TextsThatDoNotFit(const forms::Form& form) {
    std::vector<std::string> faults;
    ForEachControl(form, [&](const forms::Control& control) {
        QWidget* widget = WidgetOf(control);
        if (!widget) return;
        QSize needs, room = widget->size();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty()) return;
            QRectF laid = QFontMetricsF(label->font())
                              .boundingRect(QRectF(0, 0, room.width(), INT_MAX / 2),
                                            Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, label->text());
            needs = laid.size().toSize();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text().isEmpty()) return;
            needs = ButtonTextNeeds(*button);
        } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            // A text box scrolls its text across; its line must fit down.
            QFontMetricsF metrics(line->font());
            int frame = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, line) : 0;
            needs = QSize(0, static_cast<int>(std::lround(metrics.ascent() + metrics.descent())) + 2 * frame);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Every entry of the list must show whole once chosen.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            const int field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
            QFontMetricsF metrics(combo->font());
            for (int i = 0; i < combo->count(); ++i) {
                const int wide = static_cast<int>(std::ceil(metrics.horizontalAdvance(combo->itemText(i))));
                if (wide > field)
                    faults.push_back(Describe(form, control, "entry \"" + combo->itemText(i).toStdString() + "\" needs " +
                                                                 std::to_string(wide) + " of " + std::to_string(field)));
            }
            return;
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            if (group->title().isEmpty()) return;
            needs = QSize(static_cast<int>(std::lround(QFontMetricsF(group->font()).horizontalAdvance(group->title()))) + 16, 0);
        } else {
            return;
        }
        if (needs.width() > room.width() || needs.height() > room.height())
            faults.push_back(Describe(form, control, "text needs " + SizeText(needs) + " in " + SizeText(room)));
    });
    return faults;
}

std::vector<std::string> LayoutFaults(const forms::Form& form) {
    std::vector<std::string> faults = ControlsOutsideClientArea(form);
    for (auto& fault : TextsThatDoNotFit(form)) faults.push_back(std::move(fault));
    return faults;
}

bool ClickComboArrow(const forms::ComboBox& combo) {
    auto* box = qobject_cast<QComboBox*>(WidgetOf(combo));
    if (!box) return false;
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
    return QTest::qWaitFor([box] { return box->view()->isVisible(); });
}

}  // namespace forms_qt::testing
