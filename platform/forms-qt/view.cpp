/*
 * Mirrors a model of forms and controls in Qt widgets, one FormView per form held in a
 * process-wide map. Each FormView owns a top-level FormWindow holding an optional menu bar and a
 * client widget, plus one ControlView per control, built depth-first through containers. The model
 * reaches the views through observer callbacks, and each Sync method copies model state into the
 * widgets while a syncing flag is held. Operator input on a widget goes back through Act or
 * msg::RunHandler, which run the model's User* methods under a handler name and then sync again.
 * The model measures in twips and Qt in pixels, converted with Px and kTwipsPerPixel.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QSlider>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QLayout>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>

#include <cmath>
#include <tuple>
#include <vector>

#include "platform/forms-qt/convert.h"
#include "platform/forms-qt/label_widget.h"
#include "platform/forms-qt/list_view_rows.h"
#include "platform/forms-qt/view_internal.h"
#include "platform/forms-qt/widgets.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/listview.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/tray.h"
#include "platform/msg/loop.h"

namespace forms_qt {

using forms::ControlKind;

namespace {

// Kept for the whole process, like the application object: windows that still
// exist at exit are not torn down after the toolkit.
std::map<const forms::Form*, std::unique_ptr<FormView>>& Views() {
    // Heap-allocated and never freed, so at static destruction no FormView destructor runs and no
    // widget is deleted.
    static auto* views = new std::map<const forms::Form*, std::unique_ptr<FormView>>;
    return *views;
}

// Holds a flag for a scope, so mirroring the model into a widget is not taken
// for the operator's action.
struct Guard {
    bool& flag;
    bool before;
    // Restoring the value seen on entry, not false, lets guards on the same flag nest: when an
    // inner guard ends, the flag stays set for the outer one.
    explicit Guard(bool& f) : flag(f), before(f) { flag = true; }
    ~Guard() { flag = before; }
};

// Any other value gives the left button, Qt::NoButton included, which is what a move event's
// button() returns.
int ButtonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::RightButton: return forms::vbRightButton;
        case Qt::MiddleButton: return forms::vbMiddleButton;
        default: return forms::vbLeftButton;
    }
}

// Each Qt modifier held sets its own bit in the model's mask, so Shift with Ctrl gives vbShiftMask
// | vbCtrlMask; Meta and keypad modifiers add nothing.
int ShiftOf(Qt::KeyboardModifiers m) {
    int shift = 0;
    if (m & Qt::ShiftModifier) shift |= forms::vbShiftMask;
    if (m & Qt::ControlModifier) shift |= forms::vbCtrlMask;
    if (m & Qt::AltModifier) shift |= forms::vbAltMask;
    return shift;
}

// The platform's key code for a Qt key; 0 for keys it has none for.
int16_t KeyCodeOf(int key) {
    // Qt numbers digit and letter keys by their ASCII codes ('0' is 48, 'A' is 65), which the
    // model's codes use as well; a lowercase letter still arrives as its uppercase key.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return static_cast<int16_t>(key);
    // The twelve function keys are consecutive in both numberings: Key_F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<int16_t>(112 + (key - Qt::Key_F1));
    // The remaining keys the model knows get the fixed codes below; any other key gives 0, and
    // callers leave it to the widget.
    switch (key) {
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Tab: return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Space: return 32;
        case Qt::Key_PageUp: return 33;
        case Qt::Key_PageDown: return 34;
        case Qt::Key_End: return 35;
        case Qt::Key_Home: return 36;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Insert: return 45;
        case Qt::Key_Delete: return 46;
        default: return 0;
    }
}

// F2 in KeyCodeOf's numbering (112 + 1); a list view opens its label editor on it.
constexpr int16_t kF2 = 113;

// The character a key types, as the text box's KeyPress sees it; 0 when the
// key types nothing the model handles itself.
int16_t KeyAsciiOf(const QKeyEvent& e) {
    // Ctrl and Alt chords type nothing, so the filter passes them on and Ctrl+C, Ctrl+V and the
    // like keep their editing meaning in the widget.
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return 0;
    // Return and Enter count as 13 whatever text Qt attaches to them.
    if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) return 13;
    if (e.key() == Qt::Key_Backspace) return 8;
    QString text = e.text();
    // Only one printable ASCII character (32 to 126) passes; an accented letter such as 233, or a
    // multi-character input-method commit, gives 0 and goes to the widget.
    if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() < 127) return static_cast<int16_t>(text[0].unicode());
    return 0;
}

// Entries in index order, 0 to ListCount() - 1, for comparing with what a widget shows and for
// refilling it.
QStringList Entries(const forms::ListControl& m) {
    QStringList entries;
    for (int i = 0; i < m.ListCount(); ++i) entries << Q(m.List(i));
    return entries;
}

// A date picker's custom format in Qt's letters: runs of d, M, y, h, H, m, s
// and t (AM/PM) mapped, quoted text kept, any other letter shown as it stands.
QString QtDateFormat(const std::string& format) {
    QString in = Q(format), out;
    // The index advances by whole quoted spans or runs of one letter, so each pass consumes at
    // least one character.
    for (qsizetype i = 0; i < in.size();) {
        QChar c = in[i];
        if (c == '\'') {
            // An unclosed quote runs to the end: close is set to the last index, the rest is
            // copied, and the loop ends.
            qsizetype close = in.indexOf('\'', i + 1);
            if (close < 0) close = in.size() - 1;
            // The quote marks are copied too; Qt's display formats also read quoted text as
            // literal.
            out += in.mid(i, close - i + 1);
            i = close + 1;
            continue;
        }
        // Counts how often the character repeats from i, e.g. 3 for "MMM/d".
        qsizetype run = 1;
        while (i + run < in.size() && in[i + run] == c) ++run;
        QString letters = in.mid(i, run);
        i += run;
        switch (c.unicode()) {
            // d and M keep up to four letters, h, H, m and s up to two: "ddddd" becomes "dddd" and
            // "mmm" becomes "mm".
            case 'd': case 'M': case 'h': case 'H': case 'm': case 's': out += letters.left(c == 'd' || c == 'M' ? 4 : 2); break;
            // One or two y give a two-digit year and three or more a four-digit one, so "y"
            // becomes "yy" and "yyy" becomes "yyyy".
            case 'y': out += run >= 3 ? "yyyy" : "yy"; break;
            // Any run of t becomes one AP field, so "dd/MM/yy tt" maps to "dd/MM/yy AP".
            case 't': out += "AP"; break;
            default:
                // Other letters are quoted so Qt does not read them as its own fields ("x" becomes
                // "'x'"); punctuation, blanks and digits are copied unchanged.
                if (c.isLetter())
                    out += "'" + letters + "'";
                else
                    out += letters;
        }
    }
    return out;
}

// Raises and activates a window where the platform has a stacking order (the
// offscreen platform has none and only complains).
void BringToFront(QWidget& window) {
    // Compared by the platform's name as Qt reports it; only offscreen skips raise().
    if (QGuiApplication::platformName() == "offscreen") {
        window.activateWindow();
        return;
    }
    window.raise();
    window.activateWindow();
}

// Only CRLF pairs change; a lone CR stays in the Qt text.
QString FromCrLf(const std::string& s) { return Q(s).replace("\r\n", "\n"); }

// A check box's or option button's caption broken into lines at its blanks to
// the width beside the indicator, as the platform's buttons wrap theirs.
QString WrappedCaption(const QAbstractButton& button, const std::string& caption) {
    QStyle* style = button.style();
    bool check = qobject_cast<const QCheckBox*>(&button) != nullptr;
    // The room the indicator takes: its width plus the gap before the text, both from the widget's
    // current style.
    int indicator = style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, &button) +
                    style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, &button);
    // What is left for the text; for a button narrower than its indicator this is zero or less,
    // and every word then gets its own line.
    double width = button.width() - indicator;
    QFontMetricsF metrics(button.font());
    QStringList lines;
    // Line breaks already in the caption are kept, and each paragraph is wrapped on its own.
    for (const QString& paragraph : Q(caption).split('\n')) {
        QString line;
        for (const QString& word : paragraph.split(' ')) {
            QString longer = line.isEmpty() ? word : line + ' ' + word;
            // A word joins the line unless the joined text would be too wide; a line's first word
            // always stays, even when it alone is wider. With room for 60 pixels, "Show all"
            // measuring 55 and "Show all files" 85, the lines are "Show all" and "files".
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                lines << line;
                line = word;
            } else {
                line = longer;
            }
        }
        lines << line;
    }
    return lines.join('\n');
}
// The inverse of FromCrLf: "a\nb" becomes "a\r\nb". QString::replace works in place, hence the
// copy of the const argument.
std::string ToCrLf(const QString& s) {
    QString copy = s;
    return S(copy.replace("\n", "\r\n"));
}

// A drawing surface that replays its picture box's display list.
class Canvas final : public QFrame {
public:
    explicit Canvas(QWidget* parent) : QFrame(parent) {}
    // The model this canvas draws and reports the mouse to, set by Build just after construction;
    // while it is null the frame paints only itself and ignores clicks.
    forms::PictureBox* box = nullptr;

protected:
    void paintEvent(QPaintEvent* e) override {
        QFrame::paintEvent(e);
        if (!box) return;
        QPainter p(this);
        // Drawing is clipped to the area inside the frame's border, with the origin moved there,
        // so the model's point (0, 0) is the first pixel inside the border.
        QRect area = contentsRect();
        p.setClipRect(area);
        p.translate(area.topLeft());
        // BackColor first, then the Picture, then the display list in order, each later operation
        // painted over the earlier ones.
        p.fillRect(QRect(QPoint(0, 0), area.size()), ToQColor(box->BackColor()));
        if (box->Picture()) p.drawPixmap(0, 0, ToQPixmap(box->Picture()));
        // Divided as a double, so positions between whole pixels keep their fraction for the
        // painter.
        auto px = [](int twips) { return twips / static_cast<double>(forms::kTwipsPerPixel); };
        for (const auto& op : box->DisplayList()) {
            QColor color = ToQColor(op.color);
            QRectF rect(QPointF(px(op.x1), px(op.y1)), QPointF(px(op.x2), px(op.y2)));
            switch (op.kind) {
                // Clear fills the whole contents area with its own colour, hiding everything
                // painted before it, background and Picture included.
                case forms::DrawOp::Clear: p.fillRect(QRect(QPoint(0, 0), area.size()), color); break;
                case forms::DrawOp::Line:
                    p.setPen(color);
                    // The rectangle only carries the two points here and is not normalized, so the
                    // line runs from (x1, y1) to (x2, y2) in that order.
                    p.drawLine(rect.topLeft(), rect.bottomRight());
                    break;
                case forms::DrawOp::Box:
                    p.setPen(color);
                    p.setBrush(Qt::NoBrush);
                    // Normalized so a box given with its corners in either order draws the same
                    // outline.
                    p.drawRect(rect.normalized());
                    break;
                case forms::DrawOp::FilledBox:
                    // Both corners belong to the box.
                    p.fillRect(rect.normalized().adjusted(0, 0, 1, 1), color);
                    break;
                case forms::DrawOp::Text: {
                    QFont font = ToQFont(op.font);
                    p.setFont(font);
                    p.setPen(color);
                    // The position is the top-left corner of the text's cell.
                    p.drawText(QPointF(px(op.x1), px(op.y1) + QFontMetricsF(font).ascent()), Q(op.text));
                    break;
                }
                // The picture is stretched into the rectangle, rounded to whole pixels.
                case forms::DrawOp::PictureCopy: p.drawPixmap(rect.toRect(), ToQPixmap(op.picture)); break;
            }
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Positions go to the model in pixels of the contents area, the same origin paintEvent
        // draws from.
        if (box) box->UserMouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers()), Local(e).x(), Local(e).y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (box) box->UserMouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers()), Local(e).x(), Local(e).y());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (box) box->UserMouseMove(ButtonOf(e->button()), ShiftOf(e->modifiers()), Local(e).x(), Local(e).y());
    }

private:
    // The pointer in contents coordinates: on a two-pixel border a click at widget point (5, 5)
    // reports (3, 3).
    QPoint Local(QMouseEvent* e) const { return e->position().toPoint() - contentsRect().topLeft(); }
};

// What stands in for an image a program named but gave no picture for: a
// boxed plus or minus for the state images of a collapsed (1) or expanded (2)
// entry, a tinted disc for an icon.
enum class Stand { State, Icon };

// Cached for the process by kind, index and size, so each combination is painted once and then
// returned as the same pixmap.
QPixmap Placeholder(Stand kind, int index, QSize size) {
    static std::map<std::tuple<int, int, int, int>, QPixmap> made;
    auto key = std::make_tuple(static_cast<int>(kind), index, size.width(), size.height());
    if (auto it = made.find(key); it != made.end()) return it->second;
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by 2.5 so a one-pixel pen at the edge lies on pixel centres, well inside the pixmap.
    QRectF box = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2.5, 2.5, -2.5, -2.5);
    if (kind == Stand::State) {
        p.setPen(QPen(QColor(80, 80, 80), 1));
        p.setBrush(Qt::white);
        p.drawRect(box);
        QPointF c = box.center();
        // The arms of the plus or minus reach to two pixels short of the box's sides.
        double arm = box.width() / 2 - 2;
        p.setPen(QPen(Qt::black, 1.5));
        p.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
        // Only index 1 adds the vertical stroke, making a plus; any other state index draws a
        // minus.
        if (index == 1) p.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    } else {
        // Hues step 47 degrees per index, wrapping at 360: index 1 gives 47, index 8 gives 376 %
        // 360 = 16, so neighbouring indexes get different colours.
        QColor tint = QColor::fromHsv((index * 47) % 360, 160, 200);
        p.setPen(QPen(tint.darker(160), 1));
        p.setBrush(tint);
        p.drawEllipse(box);
    }
    p.end();
    made[key] = pixmap;
    return pixmap;
}

// The picture at an index of an image list at the list's size, or the
// placeholder when the list has none there; null for index 0.
QPixmap ImageOf(const forms::ImageList* list, int index, Stand kind, QSize size) {
    // Index 0 or below means no image: the null pixmap returned makes RowDelegate's draw and the
    // toolbar's icon show nothing.
    if (index <= 0) return {};
    // Converted pictures are cached by picture alone, so the size kept is the one asked for on the
    // first call for that picture.
    static std::map<forms::PicturePtr, QPixmap> loaded;
    forms::PicturePtr picture = list ? list->Find(index) : nullptr;
    if (!picture) return Placeholder(kind, index, size);
    auto it = loaded.find(picture);
    if (it == loaded.end()) {
        QPixmap pixmap = ToQPixmap(picture);
        // Stretched to the list's size without keeping the aspect ratio; a picture already that
        // size is kept unscaled.
        if (!pixmap.isNull() && pixmap.size() != size) pixmap = pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        it = loaded.emplace(picture, pixmap).first;
    }
    // A picture that converts to a null pixmap stays cached as null and falls back to the
    // placeholder on every call.
    return it->second.isNull() ? Placeholder(kind, index, size) : it->second;
}

// Draws a list view's first column where the model lays the row out: the
// indent, the state image (or check box), the small icon, then the text; rows
// are as high as the model counts them, so hit tests agree with the drawing.
class RowDelegate final : public QStyledItemDelegate {
public:
    RowDelegate(QObject* parent, const ControlView& view) : QStyledItemDelegate(parent), view_(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        auto* lv = static_cast<forms::ListView*>(view_.Control());
        // Qt's rows count from 0 and the model's items from 1.
        int row = index.row() + 1;
        // Other columns, or a row the model no longer has while the tree catches up, get the
        // style's standard drawing.
        if (index.column() != 0 || !lv || row > lv->Count()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const forms::ListItem& item = lv->Item(row);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QString text = opt.text;
        // Text, icon and check indicator are taken out so the style draws only the background and
        // selection; the delegate draws those parts at the model's offsets.
        opt.text.clear();
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, widget);  // background and selection

        forms::RowLayout place = lv->Layout(item);
        QRect r = option.rect;
        // Turns a RowLayout slot, given in twips from the row's left edge, into a pixel rectangle
        // as high as the row.
        auto slot = [&](int left, int width) { return QRect(r.left() + Px(left), r.top(), Px(width), r.height()); };
        auto draw = [&](const QPixmap& pixmap, QRect area) {
            if (pixmap.isNull()) return;
            // The picture is centred in its slot; one larger than the slot is drawn shrunk into
            // it.
            QRect target(QPoint(0, 0), pixmap.size().boundedTo(area.size()));
            target.moveCenter(area.center());
            p->drawPixmap(target, pixmap);
        };
        // A square of the model's ImageWidth, its height taken from the small icon list when there
        // is one, then never taller than the row.
        QSize image(Px(lv->ImageWidth()), Px(lv->ImageWidth()));
        if (lv->SmallIcons()) image.setHeight(lv->SmallIcons()->ImageHeight());
        image = image.boundedTo(QSize(image.width(), r.height()));
        if (place.stateWidth) {
            QRect area = slot(place.stateLeft, place.stateWidth);
            if (lv->Checkboxes()) {
                QStyleOptionViewItem check = opt;
                // A 13-pixel indicator centred in the state slot, its on or off state forced from
                // the item's Checked flag rather than from the Qt item.
                check.rect = QRect(0, 0, 13, 13);
                check.rect.moveCenter(area.center());
                check.state = (check.state & ~(QStyle::State_On | QStyle::State_Off)) |
                              (item.Checked() ? QStyle::State_On : QStyle::State_Off);
                style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, p, widget);
            } else {
                draw(ImageOf(lv->StateIcons(), item.StateImage(), Stand::State, image), area);
            }
        }
        if (place.iconWidth) draw(ImageOf(lv->SmallIcons(), item.SmallIcon(), Stand::Icon, image), slot(place.iconLeft, place.iconWidth));
        // The text starts two pixels past textLeft and stops two pixels short of the right edge;
        // std::max keeps the width from going below zero on a narrow column.
        QRect textArea(r.left() + Px(place.textLeft) + 2, r.top(), std::max(0, r.width() - Px(place.textLeft) - 4), r.height());
        p->save();
        p->setFont(opt.font);
        // The colour group follows the enabled state and the role the selection, so selected text
        // stays readable over the highlight.
        p->setPen(opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                    opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // Text too long for the cell is cut with an ellipsis at its right end.
        p->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(opt.font).elidedText(text, Qt::ElideRight, textArea.width()));
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Every row is the model's kRowHeight high, so the tree's visualRect and the model's
        // HitTest place rows at the same heights.
        size.setHeight(Px(forms::ListView::kRowHeight));
        return size;
    }

private:
    // Read at each paint, so a view whose control is gone (Control() null) falls back to standard
    // drawing.
    const ControlView& view_;
};

}  // namespace

// ---------------------------------------------------------------- the window

class FormWindow final : public QWidget {
public:
    // Detach clears the back pointer so events that reach a window whose view is going away are
    // handled only by QWidget.
    explicit FormWindow(FormView* view) : view_(view) {}
    void Detach() { view_ = nullptr; }

protected:
    void closeEvent(QCloseEvent* e) override {
        // The model decides: QueryUnload and Unload may cancel.
        e->ignore();
        if (view_) view_->WindowClosing();
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (view_) view_->WindowResized();
    }
    void moveEvent(QMoveEvent* e) override {
        QWidget::moveEvent(e);
        if (view_) view_->WindowMoved();
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (view_ && e->type() == QEvent::WindowStateChange) view_->WindowStateChanged();
    }
    // Enter and Escape that no control took: the Default and Cancel buttons.
    void keyPressEvent(QKeyEvent* e) override {
        // Only bare Enter and Escape go to the form: with Ctrl or Alt held, or any other key,
        // QWidget's handling runs as usual.
        bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        bool escape = e->key() == Qt::Key_Escape;
        if (!view_ || !view_->Form() || (!enter && !escape) || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QWidget::keyPressEvent(e);
            return;
        }
        forms::Form* form = view_->Form();
        // Run as a handler named, e.g., "Form1 Enter key"; the lambda holds the form pointer, not
        // the view.
        msg::RunHandler(form->Name() + (enter ? " Enter key" : " Escape key"),
                        [form, enter] { enter ? form->UserPressEnter() : form->UserPressEscape(); });
    }

private:
    FormView* view_;
};

// The window has no parent, so it is a top-level; the client widget sits under it. The view
// observes the form before building controls and syncing, so changes from then on reach it.
FormView::FormView(forms::Form& form) : form_(&form), window_(new FormWindow(this)) {
    client_ = new QWidget(window_);
    client_->setAutoFillBackground(true);
    form.AddObserver(this);
    AddNewControls();
    SyncWindow();
}

FormView::~FormView() {
    if (form_) form_->RemoveObserver(this);
    // The control views go first, each deleting its widget at once; the window is then hidden and
    // handed to the event loop for deletion.
    controls_.clear();
    if (window_) {
        window_->Detach();
        window_->hide();
        window_->deleteLater();
    }
}

QWidget* FormView::Window() const { return window_; }

// Depth-first over the container: a view is made only for a control not yet in byControl_, so
// calling again adds just the new controls. Children go into the container's ChildArea when it has
// one, else beside it in the same parent.
void FormView::AddControls(forms::Container& container, QWidget* parent) {
    for (auto* c : container.Controls()) {
        if (!byControl_.count(c)) {
            auto view = std::make_unique<ControlView>(*this, *c, parent);
            byControl_[c] = view.get();
            controls_.push_back(std::move(view));
        }
        ControlView* view = byControl_[c];
        // Recursing also into containers that already had views, so controls newly added inside an
        // old frame are found.
        if (auto* inner = dynamic_cast<forms::Container*>(c)) AddControls(*inner, view->ChildArea() ? view->ChildArea() : parent);
    }
}

ControlView* FormView::ViewOf(const forms::Control& control) const {
    auto it = byControl_.find(&control);
    return it == byControl_.end() ? nullptr : it->second;
}

// Direct children only; the tab strip calls this so each child's visibility follows the current
// tab through SyncPlace.
void FormView::SyncChildren(const forms::Container& container) {
    for (auto* c : container.Controls())
        if (auto* view = ViewOf(*c)) view->Sync();
}

void FormView::SyncWindow() {
    if (!form_ || !window_) return;
    // The resize, move and state events these calls raise come back to WindowResized and the
    // others, which see syncing_ and leave the model alone.
    Guard guard(syncing_);
    SyncMenuBar();
    window_->setWindowTitle(Q(form_->Caption()));
    if (form_->Icon()) window_->setWindowIcon(ToQIcon(form_->Icon()));
    int menuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
    // ScaleWidth and ScaleHeight are the client area; the window's outer size adds the menu bar's
    // height above it, e.g. a 300 by 200 client under a 22-pixel bar gives 300 by 222.
    QSize client(Px(form_->ScaleWidth()), Px(form_->ScaleHeight()));
    if (menuBar_) menuBar_->setGeometry(0, 0, client.width(), menuHeight);
    client_->setGeometry(0, menuHeight, client.width(), client.height());
    QSize outer(client.width(), client.height() + menuHeight);
    // Sizable borders first lift any fixed size from an earlier sync and then resize; other
    // borders fix the size so the operator cannot drag it.
    bool sizable = form_->Border() == forms::BorderStyle::Sizable || form_->Border() == forms::BorderStyle::SizableToolWindow;
    if (sizable) {
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window_->resize(outer);
    } else {
        window_->setFixedSize(outer);
    }
    // The model's Left and Top in twips become pixels for the window's position.
    window_->move(Px(form_->Left()), Px(form_->Top()));
    Qt::WindowStates state = form_->State() == forms::WindowState::Minimized   ? Qt::WindowMinimized
                             : form_->State() == forms::WindowState::Maximized ? Qt::WindowMaximized
                                                                               : Qt::WindowNoState;
    // Set only when it differs, so a sync that changes nothing leaves the window's state alone.
    if (window_->windowState() != state) window_->setWindowState(state);
    QPalette palette = client_->palette();
    // The client always takes the model's button face colour as its background.
    palette.setColor(QPalette::Window, ToQColor(forms::vbButtonFace));
    client_->setPalette(palette);
}

void FormView::SyncMenuBar() {
    auto& items = form_->MenuBar().Items();
    // With the same number of top-level menus, the bar's titles, visibility and enabling are
    // updated in place; a different number rebuilds the bar. Submenu contents are not touched
    // here: they are refilled each time a menu opens.
    if (static_cast<int>(items.size()) == menuCount_) {
        if (menuBar_) {
            auto actions = menuBar_->actions();
            for (int i = 0; i < actions.size() && i < static_cast<int>(items.size()); ++i) {
                actions[i]->setText(Q(items[static_cast<size_t>(i)]->Caption()));
                actions[i]->setVisible(items[static_cast<size_t>(i)]->Visible());
                actions[i]->setEnabled(items[static_cast<size_t>(i)]->Enabled());
            }
        }
        return;
    }
    // menuCount_ records the count for the next call's comparison, including 0 for no menus.
    menuCount_ = static_cast<int>(items.size());
    // A menu entry's handler may be what changed the bar: the old bar goes later.
    if (menuBar_) {
        menuBar_->hide();
        menuBar_->deleteLater();
    }
    menuBar_ = nullptr;
    // No top-level menus leaves menuBar_ null, so SyncWindow gives the client the window's whole
    // height.
    if (items.empty()) return;
    menuBar_ = new QMenuBar(window_);
    for (auto& item : items) {
        forms::Menu* entry = item.get();
        QMenu* qmenu = menuBar_->addMenu(Q(entry->Caption()));
        // Captions, checks and visibility are read from the model each time it opens.
        QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [this, qmenu, entry] {
            qmenu->clear();
            // Each choice from the menu goes to ChooseMenu with the model's entry.
            FillMenu(*qmenu, *entry, [this](forms::Menu& chosen) { ChooseMenu(chosen); });
        });
        FillMenu(*qmenu, *entry, [this](forms::Menu& chosen) { ChooseMenu(chosen); });
    }
    menuBar_->show();
}

void FormView::ChooseMenu(forms::Menu& entry) {
    // The handler is named after the form and entry, e.g. "Form1.mnuExit_Click", or just
    // "mnuExit_Click" without a form; the entry is taken by reference and must live through the
    // handler.
    std::string name = (form_ ? form_->Name() + "." : std::string()) + entry.Name() + "_Click";
    msg::RunHandler(name, [&entry] { entry.UserClick(); });
}

// Hidden entries are left out; a caption of "-" is a separator; an entry with children becomes a
// submenu filled the same way; any other becomes an action whose data holds its entry.
void FillMenu(QMenu& qmenu, forms::Menu& menu, const std::function<void(forms::Menu&)>& chosen) {
    for (auto& item : menu.Items()) {
        forms::Menu* entry = item.get();
        if (!entry->Visible()) continue;
        if (entry->Caption() == "-") {
            qmenu.addSeparator();
        } else if (!entry->Items().empty()) {
            QMenu* sub = qmenu.addMenu(Q(entry->Caption()));
            sub->setEnabled(entry->Enabled());
            FillMenu(*sub, *entry, chosen);
        } else {
            QAction* action = qmenu.addAction(Q(entry->Caption()));
            // Checkable only while checked, so an entry the model has not checked is a plain
            // action with no check indicator.
            action->setCheckable(entry->Checked());
            action->setChecked(entry->Checked());
            action->setEnabled(entry->Enabled());
            action->setData(QVariant::fromValue(static_cast<void*>(entry)));
            // The action holds a raw pointer to its entry; aboutToShow clears and refills the menu
            // from the model, so these pointers are renewed at each opening.
            QObject::connect(action, &QAction::triggered, action, [entry, chosen] { chosen(*entry); });
        }
    }
}

void FormView::FormShown(forms::Form& form) {
    if (!window_) return;
    AddNewControls();
    Qt::WindowFlags flags = Qt::Window;
    // A form kept out of the taskbar becomes a tool window, Qt::Tool replacing Qt::Window.
    if (!form.ShowInTaskbar()) flags = Qt::Tool;
    if (form.Border() == forms::BorderStyle::None) flags |= Qt::FramelessWindowHint;
    // Without a control box only the title shows; fixed borders, or a missing minimise or maximise
    // button, give close plus just the buttons the form has; other forms keep the default
    // decorations.
    if (!form.ControlBox())
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    else if (form.Border() == forms::BorderStyle::FixedDialog || form.Border() == forms::BorderStyle::FixedSingle ||
             !form.MinButton() || !form.MaxButton())
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 (form.MinButton() ? Qt::WindowMinimizeButtonHint : Qt::WindowFlags()) |
                 (form.MaxButton() ? Qt::WindowMaximizeButtonHint : Qt::WindowFlags());
    // setWindowFlags hides a widget, so the flags are set before the show below.
    window_->setWindowFlags(flags);
    window_->setWindowModality(form.IsModal() ? Qt::ApplicationModal : Qt::NonModal);
    SyncWindow();
    // Every control is synced before the window shows, so its first frame is complete.
    for (auto& view : controls_) view->Sync();
    {
        // The resize, move and state events that showing raises are not reported back to the
        // model.
        Guard guard(syncing_);
        window_->show();
    }
    if (form.Owner()) {
        // The native window exists only once shown, hence the check of windowHandle() and the
        // order after show(); the owner's window then stays the transient parent.
        if (auto* owner = ViewOfForm(*form.Owner()); owner && owner->Window() && window_->windowHandle())
            window_->windowHandle()->setTransientParent(owner->Window()->windowHandle());
    }
    BringToFront(*window_);
    shownOnce_ = true;
}

void FormView::FormHidden(forms::Form&) {
    if (!window_) return;
    Guard guard(syncing_);
    window_->hide();
}

void FormView::FormChanged(forms::Form&) {
    AddNewControls();
    SyncWindow();
}

void FormView::ControlAdded(forms::Form&, forms::Control&) {
    // Built once control returns to the event loop; with anchor_ as the context Qt drops the call
    // if anchor_ is destroyed first.
    QTimer::singleShot(0, &anchor_, [this] { AddNewControls(); });
}

// Unlike ControlAdded, this builds any missing views at once.
void FormView::ControlUnwatchedChange(forms::Form&, forms::Control&) { AddNewControls(); }

void FormView::AddNewControls() {
    // adding_ makes a call that arrives while AddControls is running return at once instead of
    // walking the tree a second time.
    if (!form_ || adding_) return;
    Guard guard(adding_);
    AddControls(*form_, client_);
}

void FormView::Forget(const forms::Control& control) { byControl_.erase(&control); }

void FormView::FormRaised(forms::Form&) {
    if (window_) BringToFront(*window_);
}

void FormView::FormDestroyed(forms::Form& form) {
    // Cleared first, so callbacks still reaching this view find no form and do nothing.
    form_ = nullptr;
    // The view may be inside one of its own widgets' handlers: it goes once
    // control returns to the toolkit.
    auto it = Views().find(&form);
    if (it == Views().end()) return;
    // Released before the erase, so removing the map entry does not delete the view; the deletion
    // is posted to qApp below.
    FormView* view = it->second.release();
    Views().erase(it);
    if (view->window_) {
        view->window_->Detach();
        view->window_->hide();
    }
    // A zero-delay timer on qApp runs the delete after the current event, and qApp outlives every
    // window.
    QTimer::singleShot(0, qApp, [view] { delete view; });
}

void FormView::WindowResized() {
    // Only a visible window outside a sync reports a size: the client is the window's height less
    // the menu bar.
    if (syncing_ || !form_ || !window_ || !window_->isVisible()) return;
    int menuHeight = menuBar_ ? menuBar_->height() : 0;
    QSize client(window_->width(), window_->height() - menuHeight);
    // A size equal to the model's own in pixels is dropped, so echoes of SyncWindow's resize never
    // reach the model.
    if (client == QSize(Px(form_->ScaleWidth()), Px(form_->ScaleHeight()))) return;
    if (menuBar_) menuBar_->setGeometry(0, 0, client.width(), menuHeight);
    client_->setGeometry(0, menuHeight, client.width(), client.height());
    Guard guard(syncing_);
    // Pixels back to twips: a 200 by 100 client gives 200 and 100 times kTwipsPerPixel. The guard
    // keeps the sync this causes from reporting the size again.
    form_->SetClientSize(client.width() * forms::kTwipsPerPixel, client.height() * forms::kTwipsPerPixel);
}

void FormView::WindowMoved() {
    if (syncing_ || !form_ || !window_ || !window_->isVisible()) return;
    int left = window_->x() * forms::kTwipsPerPixel, top = window_->y() * forms::kTwipsPerPixel;
    // Compared in pixels, so a position the model holds in twips between two pixels does not cause
    // a Move on every event; width and height stay the model's.
    if (Px(form_->Left()) == window_->x() && Px(form_->Top()) == window_->y()) return;
    Guard guard(syncing_);
    form_->Move(left, top, form_->Width(), form_->Height());
}

// The operator minimised or restored the window from the desktop.
void FormView::WindowStateChanged() {
    if (syncing_ || !form_ || !window_) return;
    const Qt::WindowStates now = window_->windowState();
    // Minimised is checked first, so a window both minimised and maximised counts as minimised.
    const forms::WindowState state = now & Qt::WindowMinimized   ? forms::WindowState::Minimized
                                     : now & Qt::WindowMaximized ? forms::WindowState::Maximized
                                                                 : forms::WindowState::Normal;
    if (state == form_->State()) return;
    Guard guard(syncing_);
    form_->SetState(state);
}

void FormView::WindowClosing() {
    if (!form_) return;
    forms::Form* form = form_;
    // Unloaded with vbFormControlMenu as the reason, the same as closing from the window's own
    // menu; the model decides whether the window really goes.
    msg::RunHandler(form->Name() + ".Form_Unload", [form] { forms::Forms::UnloadForm(*form, forms::vbFormControlMenu); });
}

// Puts Qt's focus back on the model's active control, used after the model refused a focus move.
void FormView::RestoreFocus() {
    if (!form_ || !form_->ActiveControl()) return;
    if (auto* view = ViewOf(*form_->ActiveControl()); view && view->Widget()) view->Widget()->setFocus();
}

// Each control view and then the view itself stop observing the model; the widgets stay on screen
// as they are.
void FormView::Detach() {
    for (auto& control : controls_) control->Detach();
    if (form_) form_->RemoveObserver(this);
    form_ = nullptr;
}

// The created hook is cleared first so no form made from now on gets a view, then every existing
// view detaches; none is destroyed.
void DetachAllViews() {
    forms::Forms::SetCreatedHook(nullptr);
    for (auto& [form, view] : Views()) view->Detach();
}

FormView* ViewOfForm(const forms::Form& form) {
    auto it = Views().find(&form);
    return it == Views().end() ? nullptr : it->second.get();
}

void AttachView(forms::Form& form) {
    // At most one view per form: a second call for the same form does nothing.
    if (!ViewOfForm(form)) Views()[&form] = std::make_unique<FormView>(form);
}

QWidget* WindowOf(const forms::Form& form) {
    auto* view = ViewOfForm(form);
    return view ? view->Window() : nullptr;
}

QWidget* ClientOf(const forms::Form& form) {
    auto* view = ViewOfForm(form);
    return view ? view->Client() : nullptr;
}

QWidget* WidgetOf(const forms::Control& control) {
    auto* form = control.OwnerForm();
    auto* view = form ? ViewOfForm(*form) : nullptr;
    // A control whose view is not yet built, as after ControlAdded's deferred build, gets the
    // form's new controls added now, so the widget is found in this call.
    if (view && !view->ViewOf(control)) view->AddNewControls();
    auto* cv = view ? view->ViewOf(control) : nullptr;
    return cv ? cv->Widget() : nullptr;
}

// --------------------------------------------------------------- the controls

ControlView::ControlView(FormView& form, forms::Control& control, QWidget* parent) : form_(form), control_(&control) {
    // The widget is built before observing and syncing, since Sync works on widget_.
    Build(parent);
    control.AddObserver(this);
    Sync();
}

ControlView::~ControlView() {
    // The widget is deleted along with its event filters and connections, which hold this view's
    // pointer.
    if (control_) control_->RemoveObserver(this);
    // At once, with the filters that call back into this view. Views are only
    // destroyed from the toolkit's loop, never inside one of their widgets' handlers.
    delete widget_.data();
}

// Dropped from the form's index so ViewOf no longer finds it; with control_ null, Act, the filters
// and Sync all do nothing.
void ControlView::ControlDestroyed() {
    form_.Forget(*control_);
    control_ = nullptr;
    if (rows_) rows_->Detach();
    // The widget and tray icon are only hidden; they are deleted with this view.
    if (widget_) widget_->hide();
    if (tray_) tray_->hide();
}

void ControlView::Detach() {
    // Unlike ControlDestroyed, this leaves the widget visible and the form's index as it is.
    if (!control_) return;
    control_->RemoveObserver(this);
    control_ = nullptr;
    if (rows_) rows_->Detach();
}

void ControlView::Act(const char* event, const std::function<void()>& action) {
    // During Sync the widgets' own signals (setText, setCurrentRow and the like) also fire; the
    // syncing_ check keeps them from running the model's handlers.
    if (!control_ || syncing_) return;
    // The operator's action runs the control's handler: an error that escapes
    // it is reported and the program goes on.
    const forms::Form* form = control_->OwnerForm();
    std::string name = (form ? form->Name() + "." : std::string()) + control_->Name();
    // A control in an array carries its index: the second element's click runs as, e.g.,
    // "Form1.Option1(2)_Click".
    if (control_->Index() >= 0) name += "(" + std::to_string(control_->Index()) + ")";
    // After the handler the widget is synced, so what the handler changed shows at once.
    msg::RunHandler(name + "_" + event, action);
    // The action may have destroyed the control (or its window).
    if (control_) Sync();
}

void ControlView::Build(QWidget* parent) {
    auto& c = *control_;
    QWidget* w = nullptr;
    switch (c.Kind()) {
        case ControlKind::Label: {
            // Word-wrapped and set at the top left; a mouse release is the Click, and returning
            // false lets the label handle the event too.
            auto* label = new LabelWidget(parent);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->installEventFilter(new EventFilter(label, [this](QObject*, QEvent* e) {
                if (e->type() == QEvent::MouseButtonRelease) Act("Click", [this] { static_cast<forms::Label*>(control_)->UserClick(); });
                return false;
            }));
            w = label;
            break;
        }
        case ControlKind::TextBox: {
            auto& box = static_cast<forms::TextBox&>(c);
            QWidget* editor;
            if (box.MultiLine()) {
                auto* edit = new QPlainTextEdit(parent);
                // textChanged also fires for setPlainText, which Act ignores while syncing; the
                // text goes to the model with CRLF line ends.
                QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, edit] {
                    Act("Change", [this, edit] { static_cast<forms::TextBox*>(control_)->UserSetText(ToCrLf(edit->toPlainText())); });
                });
                editor = edit;
            } else {
                auto* edit = new QLineEdit(parent);
                // textEdited fires only for the operator's edits, never for setText.
                QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& text) {
                    Act("Change", [this, text] { static_cast<forms::TextBox*>(control_)->UserSetText(S(text)); });
                });
                editor = edit;
            }
            // Typed characters go through the model, so KeyPress can change or swallow them.
            editor->installEventFilter(new EventFilter(editor, [this, editor](QObject*, QEvent* e) {
                if (e->type() != QEvent::KeyPress || !control_) return false;
                int16_t key = KeyAsciiOf(*static_cast<QKeyEvent*>(e));
                // Keys that type nothing the model handles (arrows, Delete, Ctrl chords) are left
                // to the editor.
                if (key == 0) return false;
                auto* model = static_cast<forms::TextBox*>(control_);
                if (auto* line = qobject_cast<QLineEdit*>(editor)) {
                    // Both read before the model is told: its caret moves back to the box.
                    int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
                    // The selection's length is counted in UTF-8 bytes of the selected text.
                    int length = static_cast<int>(line->selectedText().toUtf8().size());
                    model->SetSelStart(start);
                    model->SetSelLength(length);
                } else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
                    auto cursor = plain->textCursor();
                    QString before = plain->toPlainText().left(cursor.selectionStart());
                    // Counted in CRLF text, so each line break is two: with the caret at the start
                    // of the third line of "ab\ncd\n", the six characters before it give 8.
                    model->SetSelStart(static_cast<int>(ToCrLf(before).size()));
                    model->SetSelLength(static_cast<int>(ToCrLf(cursor.selectedText()).size()));
                }
                Act("KeyPress", [model, key] { model->UserKeyPress(key); });
                // The handler destroyed the control: the key is swallowed and nothing else is
                // touched.
                if (!control_) return true;
                // The model has applied the key, or dropped it, and the event is consumed, so the
                // editor never inserts the character itself; the caret is set from the model's
                // SelStart.
                if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setCursorPosition(model->SelStart());
                if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
                    auto cursor = plain->textCursor();
                    // SelStart is a position in the model's CRLF text; the text up to it, without
                    // its CRs, gives the editor's position.
                    cursor.setPosition(static_cast<int>(FromCrLf(model->Text().substr(0, static_cast<size_t>(model->SelStart()))).size()));
                    plain->setTextCursor(cursor);
                }
                return true;
            }));
            w = editor;
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(parent);
            // clicked fires only for the operator, not for the setCheckState in SyncKind; the
            // model decides the new value.
            QObject::connect(box, &QCheckBox::clicked, box, [this] { Act("Click", [this] { static_cast<forms::CheckBox*>(control_)->UserClick(); }); });
            w = box;
            break;
        }
        case ControlKind::OptionButton: {
            auto* button = new QRadioButton(parent);
            button->setAutoExclusive(false);  // the model keeps the group exclusive
            QObject::connect(button, &QRadioButton::clicked, button,
                             [this] { Act("Click", [this] { static_cast<forms::OptionButton*>(control_)->UserClick(); }); });
            w = button;
            break;
        }
        case ControlKind::CommandButton: {
            auto* button = new QPushButton(parent);
            // Not auto-default, so a focused button is not made the Enter target; Enter reaches
            // the window and its Default button through keyPressEvent.
            button->setAutoDefault(false);
            QObject::connect(button, &QPushButton::clicked, button,
                             [this] { Act("Click", [this] { static_cast<forms::CommandButton*>(control_)->UserClick(); }); });
            w = button;
            break;
        }
        case ControlKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            // Editable for every style but DropdownList; RebuildIfKindChanged replaces the widget
            // when the style changes this.
            combo->setEditable(static_cast<forms::ComboBox&>(c).ComboStyle() != forms::ComboBox::DropdownList);
            // activated fires only for the operator's choice; its 0-based index goes to the model
            // as it is.
            QObject::connect(combo, &QComboBox::activated, combo,
                             [this](int index) { Act("Click", [this, index] { static_cast<forms::ComboBox*>(control_)->UserChoose(index); }); });
            if (QLineEdit* edit = combo->lineEdit()) {
                // Typing changes only the text: the box itself would take an
                // edited text that names an entry as that entry's choice when the
                // field loses the focus (opening the list takes it) or gets
                // Enter, and would add a new text to its list. Only a choice from
                // the list, or with the arrow keys, is a choice.
                combo->setInsertPolicy(QComboBox::NoInsert);
                QObject::disconnect(edit, &QLineEdit::editingFinished, combo, nullptr);
                QObject::connect(edit, &QLineEdit::textEdited, combo, [this](const QString& text) {
                    Act("Change", [this, text] { static_cast<forms::ComboBox*>(control_)->UserSetText(S(text)); });
                });
            }
            w = combo;
            break;
        }
        case ControlKind::ListBox: {
            auto* list = new QListWidget(parent);
            // currentRowChanged also fires for setCurrentRow in Sync, which Act ignores; row -1,
            // no current row, is not a choice.
            QObject::connect(list, &QListWidget::currentRowChanged, list, [this](int row) {
                if (row >= 0) Act("Click", [this, row] { static_cast<forms::ListBox*>(control_)->UserChoose(row); });
            });
            w = list;
            break;
        }
        case ControlKind::ListView: {
            auto* tree = new QTreeWidget(parent);
            editStamp_ = static_cast<forms::ListView&>(c).EditStamp();  // only edits asked for from now on
            // A flat list: no expand decoration and no indent, so column 0 starts where the
            // model's layout does.
            tree->setRootIsDecorated(false);
            tree->setIndentation(0);
            tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
            tree->setUniformRowHeights(true);
            tree->setItemDelegate(new RowDelegate(tree, *this));
            // Rows are kept by ListViewRows, which is given the model, the tree and this view's
            // syncing_ flag.
            rows_ = std::make_unique<ListViewRows>(static_cast<forms::ListView&>(c), *tree, syncing_);
            // Rows and header at the model's heights, scrolled a row at a time.
            tree->header()->setFixedHeight(Px(forms::ListView::kHeaderHeight));
            tree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
            // ScrollPerItem makes the bar's value the top row, counted from 0, and the model's
            // TopIndex counts from 1: value 0 is TopIndex 1.
            QObject::connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, tree, [this](int value) {
                if (!control_ || syncing_) return;
                Guard guard(syncing_);  // the tree already shows it
                // The guard keeps the model's resulting change from scrolling the tree back
                // through Sync.
                static_cast<forms::ListView*>(control_)->SetTopIndex(value + 1);
            });
            // Clicks and keys go to the model, which decides the selection and
            // the events; points are told in the model's terms (the header's
            // height above the first row shown).
            tree->viewport()->installEventFilter(new EventFilter(tree, [this](QObject*, QEvent* e) {
                if (!control_) return false;
                if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) return false;
                auto* me = static_cast<QMouseEvent*>(e);
                QPoint at = me->position().toPoint();
                // A point in the viewport becomes the model's twips measured from the control's
                // top, header included: a click at pixel (10, 4) gives x = 10 * kTwipsPerPixel and
                // y = kHeaderHeight + 4 * kTwipsPerPixel.
                int x = at.x() * forms::kTwipsPerPixel, y = forms::ListView::kHeaderHeight + at.y() * forms::kTwipsPerPixel;
                auto* lv = static_cast<forms::ListView*>(control_);
                int button = ButtonOf(me->button()), shift = ShiftOf(me->modifiers());
                if (e->type() == QEvent::MouseButtonDblClick) {
                    // A double click on empty space below the rows runs nothing.
                    if (forms::ListItem* item = lv->HitTest(x, y)) {
                        int row = item->Index();
                        Act("DblClick", [lv, row] { lv->UserDoubleClickItem(row); });
                    }
                } else {
                    Act("ItemClick", [lv, x, y, button, shift] { lv->UserClickAt(x, y, button, shift); });
                }
                // Consumed, so the tree changes neither its selection nor its current row on its
                // own; the model's sync sets them.
                return true;
            }));
            tree->installEventFilter(new EventFilter(tree, [this, tree](QObject*, QEvent* e) {
                bool up = e->type() == QEvent::KeyRelease;
                if ((e->type() != QEvent::KeyPress && !up) || !control_) return false;
                auto* ke = static_cast<QKeyEvent*>(e);
                int16_t code = KeyCodeOf(ke->key());
                // Unmapped keys and Tab stay with Qt, so Tab still moves the focus out of the
                // list.
                if (code == 0 || code == 9) return false;
                int shift = ShiftOf(ke->modifiers());
                if (up) {
                    // Auto-repeat releases are skipped, so a held key gives one KeyUp; key
                    // releases are never consumed.
                    if (!ke->isAutoRepeat()) Act("KeyUp", [this, code, shift] { static_cast<forms::ListView*>(control_)->UserKeyUp(code, shift); });
                    return false;
                }
                Act("KeyDown", [this, code, shift] { static_cast<forms::ListView*>(control_)->UserKeyDown(code, shift); });
                // F2 opens the label editor only after the KeyDown handler has run and only if the
                // control still exists.
                if (code == kF2 && control_) EditLabel(*tree);
                // Enter and Escape go on to the window (the Default and Cancel buttons).
                return code != 13 && code != 27;
            }));
            w = tree;
            break;
        }
        case ControlKind::Toolbar: {
            auto* bar = new QToolBar(parent);
            // Text-only until SyncKind chooses a style from the model's images and captions.
            bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // The buttons start at the bar's edge, side by side, as a
            // form's toolbar draws them.
            bar->setMovable(false);
            bar->setContentsMargins(0, 0, 0, 0);
            bar->layout()->setContentsMargins(0, 0, 0, 0);
            bar->layout()->setSpacing(0);
            w = bar;
            break;
        }
        case ControlKind::StatusBar: {
            auto* frame = new QFrame(parent);
            frame->setFrameStyle(QFrame::NoFrame);
            // Controls laid over the bar (a progress bar in a panel) show above it.
            frame->lower();
            w = frame;
            break;
        }
        case ControlKind::Slider: {
            auto* slider = new QSlider(Qt::Horizontal, parent);
            // valueChanged also fires for Sync's setValue, which Act ignores; a drag sends one
            // Scroll per value it passes.
            slider->setTickPosition(QSlider::TicksBelow);
            QObject::connect(slider, &QSlider::valueChanged, slider,
                             [this](int v) { Act("Scroll", [this, v] { static_cast<forms::Slider*>(control_)->UserSetValue(v); }); });
            w = slider;
            break;
        }
        case ControlKind::DTPicker: {
            auto* edit = new QDateTimeEdit(parent);
            QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [this](const QDateTime& t) {
                // Each change goes to the model as an OA date number made by ToOaDate.
                Act("Change", [this, t] { static_cast<forms::DTPicker*>(control_)->UserSetValue(ToOaDate(t)); });
            });
            w = edit;
            break;
        }
        case ControlKind::ProgressBar: {
            auto* bar = new QProgressBar(parent);
            // A fixed 0 to 1000 scale, so a model range of any size or fractional bounds maps onto
            // whole steps in SyncKind.
            bar->setRange(0, 1000);
            bar->setTextVisible(false);
            w = bar;
            break;
        }
        case ControlKind::Frame: w = new QGroupBox(parent); break;
        case ControlKind::TabStrip: {
            auto* area = new QFrame(parent);
            area->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
            tabBar_ = new QTabBar(area);
            // QTabBar counts tabs from 0 and the model from 1: tab 0 is UserClickTab(1). The
            // signal also fires as the first tab is added during a sync, which Act ignores.
            QObject::connect(tabBar_, &QTabBar::currentChanged, tabBar_, [this](int index) {
                if (index >= 0) Act("Click", [this, index] { static_cast<forms::TabStrip*>(control_)->UserClickTab(index + 1); });
            });
            w = area;
            break;
        }
        case ControlKind::PictureBox: {
            auto* canvas = new Canvas(parent);
            canvas->box = static_cast<forms::PictureBox*>(control_);
            w = canvas;
            break;
        }
        case ControlKind::Image: {
            auto* label = new QLabel(parent);
            label->installEventFilter(new EventFilter(label, [this](QObject*, QEvent* e) {
                if (e->type() == QEvent::MouseButtonRelease) Act("Click", [this] { static_cast<forms::Image*>(control_)->UserClick(); });
                return false;
            }));
            w = label;
            break;
        }
        case ControlKind::TrayIcon: {
            if (QSystemTrayIcon::isSystemTrayAvailable()) {
                // A tray icon is not a widget: widget_ stays null, so no place, look or focus sync
                // runs for it, and without a tray on the desktop there is nothing at all.
                tray_ = std::make_unique<QSystemTrayIcon>();
                // The desktop reports clicks, not presses and releases: each is
                // delivered as the messages a press and a release would give,
                // once the desktop's mouse event has been delivered: a handler
                // (the File menu's Exit) may end the program and take the icon
                // with it, which must not happen under the icon's own event.
                QObject::connect(tray_.get(), &QSystemTrayIcon::activated, tray_.get(), [this](QSystemTrayIcon::ActivationReason why) {
                    std::vector<int> messages;
                    // Click gives left down and up, double click gives double-click and up, the
                    // context click gives right down and up; any other reason gives no message.
                    if (why == QSystemTrayIcon::Trigger) messages = {forms::WM_LBUTTONDOWN, forms::WM_LBUTTONUP};
                    if (why == QSystemTrayIcon::DoubleClick) messages = {forms::WM_LBUTTONDBLCLK, forms::WM_LBUTTONUP};
                    if (why == QSystemTrayIcon::Context) messages = {forms::WM_RBUTTONDOWN, forms::WM_RBUTTONUP};
                    QTimer::singleShot(0, tray_.get(), [this, messages] {
                        // Each message runs as its own MouseMove handler with a sync after it, in
                        // the order listed.
                        for (int m : messages)
                            Act("MouseMove", [this, m] { static_cast<forms::TrayIcon*>(control_)->UserMouseMessage(m); });
                    });
                });
            }
            break;
        }
        case ControlKind::Timer:
        // Timers and menus have no widget; menus are drawn by the window's menu bar.
        case ControlKind::Menu: break;
    }
    widget_ = w;
    if (w) {
        w->setObjectName(Q(c.Name()));
        // The object name is the control's name, which a style sheet or test can select it by.
        WatchFocus();
    }
}

void ControlView::EditLabel(QTreeWidget& tree) {
    auto* lv = static_cast<forms::ListView*>(control_);
    forms::ListItem* item = lv->SelectedItem();
    // Only the selected item can be edited; with none, F2 does nothing.
    if (!item) return;
    int row = item->Index();
    // The model may refuse the edit, or its handler may destroy the control; either way no editor
    // opens.
    if (!lv->UserBeginLabelEdit(row) || !control_) return;
    OpenLabelEditor(tree, row);
}

void ControlView::OpenLabelEditor(QTreeWidget& tree, int row) {
    auto* lv = static_cast<forms::ListView*>(control_);
    // A row the model no longer has (an item removed in between) opens nothing.
    if (row < 1 || row > lv->Count()) return;
    const forms::ListItem* item = &lv->Item(row);
    // An editor over the row's text: Enter or leaving ends the edit, Escape drops it.
    QRect place = tree.visualRect(tree.model()->index(row - 1, 0));
    // The editor covers only the text part of the row, from the layout's textLeft on.
    place.setLeft(place.left() + Px(lv->Layout(*item).textLeft));
    auto* editor = new QLineEdit(Q(item->Text()), tree.viewport());
    editor->setGeometry(place);
    editor->selectAll();
    // Shared by both lambdas: Enter followed by the focus loss gives editingFinished twice, and
    // Escape's deleteLater also takes the focus; done makes exactly one of commit or drop happen.
    auto done = std::make_shared<bool>(false);
    QObject::connect(editor, &QLineEdit::editingFinished, editor, [this, editor, row, done] {
        if (*done) return;
        *done = true;
        std::string text = S(editor->text());
        editor->deleteLater();
        // The model's AfterLabelEdit gets the row and the edited text; the editor is already on
        // its way out.
        Act("AfterLabelEdit", [this, row, text] { static_cast<forms::ListView*>(control_)->UserEndLabelEdit(row, text); });
    });
    editor->installEventFilter(new EventFilter(editor, [editor, done](QObject*, QEvent* e) {
        // Escape drops the edit: no AfterLabelEdit runs and the model keeps its text.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            *done = true;
            editor->deleteLater();
            return true;
        }
        return false;
    }));
    editor->show();
    editor->setFocus();
}

void ControlView::WatchFocus() {
    QWidget* w = widget_;
    // Widgets that never take focus (labels, progress bars, the status bar's frame) are not
    // watched.
    if (w->focusPolicy() == Qt::NoFocus) return;
    // Focus moves go through the model, where Validate may keep the focus.
    w->installEventFilter(new EventFilter(w, [this](QObject*, QEvent* e) {
        if (e->type() != QEvent::FocusIn || !control_ || syncing_) return false;
        // Focus already with the model's control, as after RestoreFocus or a move the model made,
        // asks nothing.
        if (control_->HasFocus()) return false;
        // The toolkit moves the focus among a hidden window's widgets as the
        // window goes: no operator's move, so no Validate or LostFocus runs.
        if (const forms::Form* model = form_.Form(); !model || !model->Visible()) return false;
        // The model refused the move (Validate kept the focus): Qt's focus is put back after the
        // current event, with widget_ as context so a deleted widget drops the call.
        if (!control_->SetFocus()) QTimer::singleShot(0, widget_, [this] { form_.RestoreFocus(); });
        return false;
    }));
}

void ControlView::Sync() {
    if (!control_) return;
    Guard guard(syncing_);
    // Rebuilding comes first because it replaces widget_; place and look then go to the new
    // widget; SyncKind runs even without a widget, as for the tray icon.
    RebuildIfKindChanged();
    if (widget_) {
        SyncPlace();
        SyncLook();
    }
    SyncKind();
}

void ControlView::RebuildIfKindChanged() {
    if (!widget_) return;
    bool stale = false;
    // A text box is stale when MultiLine no longer matches a QPlainTextEdit; a combo box when its
    // editability no longer matches its style.
    if (control_->Kind() == ControlKind::TextBox)
        stale = static_cast<forms::TextBox*>(control_)->MultiLine() != (qobject_cast<QPlainTextEdit*>(widget_) != nullptr);
    if (control_->Kind() == ControlKind::ComboBox)
        stale = (static_cast<forms::ComboBox*>(control_)->ComboStyle() != forms::ComboBox::DropdownList) !=
                static_cast<QComboBox*>(widget_.data())->isEditable();
    if (!stale) return;
    QWidget* parent = widget_->parentWidget();
    bool focused = widget_->hasFocus();
    // Deleting the old widget takes its filters and connections with it; look_ is reset so
    // SyncLook applies font and colours to the new one.
    delete widget_.data();
    look_.reset();
    Build(parent);
    // The focus carries over, so switching MultiLine while typing leaves the caret in the box.
    if (focused) widget_->setFocus();
}

void ControlView::SyncPlace() {
    auto& c = *control_;
    // Twips to pixels, relative to the parent widget the view was built in.
    widget_->setGeometry(Px(c.Left()), Px(c.Top()), Px(c.Width()), Px(c.Height()));
    bool shown = c.Visible();
    // A control on a tab strip shows only while its tab is the current one.
    if (auto* tabs = dynamic_cast<forms::TabStrip*>(c.Parent())) shown = shown && tabs->OnCurrentTab(c);
    widget_->setVisible(shown);
    widget_->setEnabled(c.Enabled());
    widget_->setToolTip(Q(c.ToolTipText()));
    // Acted on only when the stamp changes, so each ZOrder call is applied once: positive raises,
    // negative lowers, 0 does neither.
    if (c.ZOrderStamp() != zStamp_) {
        zStamp_ = c.ZOrderStamp();
        if (zStamp_ > 0) widget_->raise();
        if (zStamp_ < 0) widget_->lower();
    }
}

void ControlView::SyncLook() {
    auto& c = *control_;
    const Look look{c.Font(), c.ForeColor(), c.BackColor()};
    // Font and colours are set only when one of them changed, since resetting a palette repaints
    // the widget.
    if (look_ == look) return;
    look_ = look;
    widget_->setFont(ToQFont(c.Font()));
    QPalette palette = widget_->palette();
    // The default button text colour leaves the style's colours in place.
    bool ownFore = c.ForeColor() != forms::vbButtonText;
    if (ownFore) {
        // A disabled control draws its caption greyed, whatever its ForeColor,
        // as the system draws disabled controls: the colour is the enabled one's.
        const QPalette system = QApplication::palette(widget_);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            for (auto group : {QPalette::Active, QPalette::Inactive}) palette.setColor(group, role, ToQColor(c.ForeColor()));
            palette.setColor(QPalette::Disabled, role, system.color(QPalette::Disabled, role));
        }
    }
    // Labels and picture boxes always take their BackColor as the window colour; other controls
    // only when it differs from button face.
    bool paintsBack = c.Kind() == ControlKind::Label || c.Kind() == ControlKind::PictureBox;
    if (paintsBack || c.BackColor() != forms::vbButtonFace) palette.setColor(QPalette::Window, ToQColor(c.BackColor()));
    widget_->setPalette(palette);
}

void ControlView::SyncKind() {
    auto& c = *control_;
    switch (c.Kind()) {
        case ControlKind::Label: {
            auto& m = static_cast<forms::Label&>(c);
            auto* label = static_cast<QLabel*>(widget_.data());
            label->setText(Q(m.Caption()));
            // An opaque label of the window's own colour shows its container's
            // face: a frame drawn a shade darker keeps its labels on that shade.
            label->setAutoFillBackground(m.BackStyleOpaque() && m.BackColor() != forms::vbButtonFace);
            break;
        }
        case ControlKind::TextBox: {
            auto& m = static_cast<forms::TextBox&>(c);
            // Code that placed the caret moves the widget's (and scrolls to it).
            bool placeCaret = m.SelectionStamp() != selStamp_;
            selStamp_ = m.SelectionStamp();
            // The model's positions are byte offsets in CRLF text; upTo gives the editor's offset:
            // with text "ab\r\ncd" and SelStart 5, "ab\r\nc" becomes "ab\nc", 4 characters, and a
            // two-byte "é" counts as one.
            auto upTo = [&m](int bytes) { return FromCrLf(m.Text().substr(0, static_cast<size_t>(bytes))).size(); };
            int start = static_cast<int>(upTo(m.SelStart()));
            int end = static_cast<int>(upTo(m.SelStart() + m.SelLength()));
            if (auto* line = qobject_cast<QLineEdit*>(widget_)) {
                // Replaced only when different, so a sync that changes nothing keeps the
                // operator's caret and selection.
                if (line->text() != Q(m.Text())) line->setText(Q(m.Text()));
                line->setReadOnly(m.Locked());
                // The model limits what the operator types: the widget's own
                // maximum would also cut the text the program writes.
                if (placeCaret) line->setSelection(start, end - start);
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget_)) {
                if (plain->toPlainText() != FromCrLf(m.Text())) plain->setPlainText(FromCrLf(m.Text()));
                plain->setReadOnly(m.Locked());
                // A horizontal bar also turns wrapping off; with only a vertical bar, or none,
                // lines wrap at the widget's width.
                bool across = m.ScrollBars() & forms::TextBox::vbHorizontal, down = m.ScrollBars() & forms::TextBox::vbVertical;
                plain->setHorizontalScrollBarPolicy(across ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
                plain->setVerticalScrollBarPolicy(down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
                plain->setLineWrapMode(across ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
                if (placeCaret) {
                    QTextCursor cursor = plain->textCursor();
                    cursor.setPosition(start);
                    cursor.setPosition(end, QTextCursor::KeepAnchor);
                    plain->setTextCursor(cursor);
                    plain->ensureCursorVisible();
                }
            }
            break;
        }
        case ControlKind::CheckBox: {
            auto& m = static_cast<forms::CheckBox&>(c);
            auto* box = static_cast<QCheckBox*>(widget_.data());
            box->setText(WrappedCaption(*box, m.Caption()));
            // Tristate only while Value is 2: 1 is checked, 2 partly checked, any other value
            // unchecked.
            box->setTristate(m.Value() == 2);
            box->setCheckState(m.Value() == 1 ? Qt::Checked : m.Value() == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
            break;
        }
        case ControlKind::OptionButton: {
            auto& m = static_cast<forms::OptionButton&>(c);
            auto* button = static_cast<QRadioButton*>(widget_.data());
            button->setText(WrappedCaption(*button, m.Caption()));
            button->setChecked(m.Value());
            break;
        }
        case ControlKind::CommandButton: {
            auto& m = static_cast<forms::CommandButton&>(c);
            auto* button = static_cast<QPushButton*>(widget_.data());
            button->setText(Q(m.Caption()));
            // Default only sets the button's look; Enter reaches it through the window's
            // keyPressEvent.
            button->setDefault(m.Default());
            break;
        }
        case ControlKind::ComboBox: {
            auto& m = static_cast<forms::ComboBox&>(c);
            auto* combo = static_cast<QComboBox*>(widget_.data());
            QStringList shown;
            for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
            // Refilled only when the entries differ, so an unchanged list keeps its scroll
            // position.
            if (shown != Entries(m)) {
                combo->clear();
                combo->addItems(Entries(m));
            }
            // ListIndex -1 clears the current entry, as -1 does in Qt.
            combo->setCurrentIndex(m.ListIndex());
            // Set after the index, since changing the index also changes an editable box's text.
            if (combo->isEditable() && combo->currentText() != Q(m.Text())) combo->setEditText(Q(m.Text()));
            break;
        }
        case ControlKind::ListBox: {
            auto& m = static_cast<forms::ListBox&>(c);
            auto* list = static_cast<QListWidget*>(widget_.data());
            QStringList shown;
            for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
            if (shown != Entries(m)) {
                list->clear();
                list->addItems(Entries(m));
            }
            // Row -1 clears the current row; the currentRowChanged this raises is ignored while
            // syncing.
            list->setCurrentRow(m.ListIndex());
            break;
        }
        case ControlKind::ListView: {
            auto& m = static_cast<forms::ListView&>(c);
            auto* tree = static_cast<QTreeWidget*>(widget_.data());
            rows_->SyncList();
            // A new edit stamp means the model asked for a label edit; the editor opens on the
            // selected item, and with no selection the request lapses.
            if (m.EditStamp() != editStamp_) {
                editStamp_ = m.EditStamp();
                if (m.SelectedItem()) OpenLabelEditor(*tree, m.SelectedItem()->Index());
            }
            break;
        }
        case ControlKind::Toolbar: {
            auto& m = static_cast<forms::Toolbar&>(c);
            auto* bar = static_cast<QToolBar*>(widget_.data());
            // With an image list the buttons show their pictures, captions under them.
            const forms::ImageList* images = m.Images();
            // Without an image list the icon size defaults to 16 by 16.
            QSize imageSize = images ? QSize(images->ImageWidth(), images->ImageHeight()) : QSize(16, 16);
            bool captions = false;
            for (int i = 1; i <= m.ButtonCount(); ++i) captions = captions || !m.Buttons(i).Caption().empty();
            bar->setIconSize(imageSize);
            // Captions go under the pictures where the bar is high enough for
            // both, else beside them.
            const bool roomUnder = Px(m.Height()) >= imageSize.height() + bar->fontMetrics().height() + 8;
            bar->setToolButtonStyle(!images     ? Qt::ToolButtonTextOnly
                                    : !captions ? Qt::ToolButtonIconOnly
                                    : roomUnder ? Qt::ToolButtonTextUnderIcon
                                                : Qt::ToolButtonTextBesideIcon);
            // The bar's buttons are made again only when its buttons or
            // separators change: a click's work (which redraws the bar) keeps
            // the button under the pointer, so a quick next click, which comes
            // as a double click, reaches it rather than a button not yet placed.
            QList<QAction*> actions = bar->actions();
            // Only the count and the separator positions are compared; captions and pictures are
            // updated in place below.
            bool same = actions.size() == m.ButtonCount();
            for (int i = 1; same && i <= m.ButtonCount(); ++i)
                same = actions[i - 1]->isSeparator() == (m.Buttons(i).ButtonStyle() == forms::ToolbarButton::Separator);
            if (!same) {
                bar->clear();
                for (int i = 1; i <= m.ButtonCount(); ++i) {
                    if (m.Buttons(i).ButtonStyle() == forms::ToolbarButton::Separator) {
                        bar->addSeparator();
                        continue;
                    }
                    // Each action's trigger runs ButtonClick for its button, the 1-based index
                    // fixed when the bar was built.
                    QObject::connect(bar->addAction(QString()), &QAction::triggered, bar,
                                     [this, i] { Act("ButtonClick", [this, i] { static_cast<forms::Toolbar*>(control_)->UserClickButton(i); }); });
                }
                actions = bar->actions();
            }
            for (int i = 1; i <= m.ButtonCount(); ++i) {
                auto& button = m.Buttons(i);
                QAction* action = actions[i - 1];
                if (button.ButtonStyle() == forms::ToolbarButton::Separator) {
                    action->setVisible(button.Visible());
                    continue;
                }
                action->setText(Q(button.Caption()));
                // A tool button shows the action's icon text, which Qt derives
                // from the text without a closing "...": the caption stands,
                // but for the blanks around it, which a button does not show.
                action->setIconText(Q(button.Caption()).trimmed());
                action->setIcon(images ? QIcon(ImageOf(images, button.Image(), Stand::Icon, imageSize)) : QIcon());
                action->setToolTip(Q(button.ToolTipText()));
                action->setCheckable(button.ButtonStyle() != forms::ToolbarButton::Default);
                action->setChecked(button.Value());
                action->setEnabled(button.Enabled());
                action->setVisible(button.Visible());
                // The bar's own font, which a style sheet on a container above
                // it would otherwise keep from its buttons.
                if (QWidget* tool = bar->widgetForAction(action)) tool->setFont(ToQFont(m.Font()));
            }
            // Too narrow for pictures beside the captions: the captions alone.
            if (bar->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && bar->sizeHint().width() > Px(m.Width()))
                bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
            break;
        }
        case ControlKind::StatusBar: {
            auto& m = static_cast<forms::StatusBar&>(c);
            // The texts are referenced, not copied; they are read before this case ends, while the
            // model still holds them.
            struct Shown {
                const std::string& text;
                int left, width;
            };
            std::vector<Shown> panels;
            if (m.BarStyle() == forms::StatusBar::Simple) {
                // Simple style shows one panel across the bar, two pixels in from each end.
                panels.push_back({m.SimpleText(), 2, widget_->width() - 4});
            } else {
                // Each panel's left and width come from the model in twips; two pixels are taken
                // off the width to leave a gap before the next panel.
                for (int i = 1; i <= m.PanelCount(); ++i)
                    panels.push_back({m.Panels(i).text, Px(m.Panels(i).left), Px(m.Panels(i).width) - 2});
            }
            // The panels' labels are kept while their number holds, so a new
            // text (the clock's, each second) redraws its own panel alone.
            QList<QLabel*> labels = widget_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
            // A change in the number of panels replaces all the labels; the same number reuses
            // them.
            if (labels.size() != static_cast<qsizetype>(panels.size())) {
                // Deleted directly, removing them from the frame's children at once.
                for (auto* label : labels) delete label;
                labels.clear();
                for (size_t i = 0; i < panels.size(); ++i) {
                    auto* label = new QLabel(widget_);
                    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                    label->show();
                    labels.push_back(label);
                }
            }
            for (size_t i = 0; i < panels.size(); ++i) {
                QLabel* label = labels[static_cast<qsizetype>(i)];
                const QString text = Q(panels[i].text);
                if (label->text() != text) label->setText(text);
                // Each label is inset one pixel at top and bottom.
                label->setGeometry(panels[i].left, 1, panels[i].width, widget_->height() - 2);
            }
            // Controls placed in the bar (a progress bar in a panel) stay on top.
            for (auto* child : widget_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!qobject_cast<QLabel*>(child)) child->raise();
            break;
        }
        case ControlKind::Slider: {
            auto& m = static_cast<forms::Slider&>(c);
            auto* slider = static_cast<QSlider*>(widget_.data());
            // Min and Max are ordered before use, so a model with Min above Max still gets a valid
            // range; values are cut to int.
            slider->setRange(static_cast<int>(std::min(m.Min(), m.Max())), static_cast<int>(std::max(m.Min(), m.Max())));
            slider->setValue(static_cast<int>(m.Value()));
            slider->setSingleStep(static_cast<int>(m.SmallChange()));
            slider->setPageStep(static_cast<int>(m.LargeChange()));
            slider->setTickInterval(static_cast<int>(m.TickFrequency()));
            break;
        }
        case ControlKind::DTPicker: {
            auto& m = static_cast<forms::DTPicker&>(c);
            auto* edit = static_cast<QDateTimeEdit*>(widget_.data());
            // Any format but Custom indexes this table by DateFormat's value.
            static const char* kFormats[] = {"dddd, MMMM dd, yyyy", "M/d/yyyy", "h:mm:ss AP"};
            const QString format =
                m.DateFormat() == forms::DTPicker::Custom ? QtDateFormat(m.CustomFormat()) : QString(kFormats[m.DateFormat()]);
            // The section the operator is on (day, month, year) stays his across
            // every update: a format set again, or a value written, would put the
            // cursor back in the first section, and Up and Down would step that.
            const QDateTimeEdit::Section section = edit->currentSection();
            if (edit->displayFormat() != format) edit->setDisplayFormat(format);
            const QDateTime value = FromOaDate(m.Value());
            if (edit->dateTime() != value) edit->setDateTime(value);
            // The operator's section is restored only when the format still shows it and the
            // updates above moved the cursor off it.
            if (section != QDateTimeEdit::NoSection && (edit->displayedSections() & section) && edit->currentSection() != section)
                edit->setCurrentSection(section);
            break;
        }
        case ControlKind::ProgressBar: {
            auto& m = static_cast<forms::ProgressBar&>(c);
            double span = m.Max() - m.Min();
            // The value as a share of the range on the 0 to 1000 scale: Min 0, Max 50, Value 20
            // gives 20 / 50 * 1000 = 400; an empty or reversed range shows 0.
            static_cast<QProgressBar*>(widget_.data())->setValue(span > 0 ? static_cast<int>(std::lround((m.Value() - m.Min()) / span * 1000)) : 0);
            break;
        }
        case ControlKind::Frame: {
            auto& m = static_cast<forms::Frame&>(c);
            auto* box = static_cast<QGroupBox*>(widget_.data());
            // Without a border the frame is a plain area: no line, no caption.
            // The rule names this box alone, so the frames inside it keep theirs.
            box->setTitle(m.BorderStyle() ? Q(m.Caption()) : QString());
            // A dynamic property the style sheet below selects on.
            box->setProperty("borderless", m.BorderStyle() == 0);
            box->setStyleSheet(m.BorderStyle() ? QString()
                                               : QStringLiteral("QGroupBox[borderless=\"true\"] { border: 0; margin: 0; padding: 0; }"));
            break;
        }
        case ControlKind::TabStrip: {
            auto& m = static_cast<forms::TabStrip&>(c);
            while (tabBar_->count() > m.TabCount()) tabBar_->removeTab(tabBar_->count() - 1);
            // Extra tabs are removed from the end, existing ones renamed and missing ones added,
            // so the tab bar is not rebuilt when only captions change.
            for (int i = 1; i <= m.TabCount(); ++i) {
                if (i > tabBar_->count())
                    tabBar_->addTab(Q(m.Tabs(i).caption));
                else
                    tabBar_->setTabText(i - 1, Q(m.Tabs(i).caption));
            }
            tabBar_->setGeometry(0, 0, widget_->width(), tabBar_->sizeHint().height());
            // The model's SelectedItem counts from 1, Qt's index from 0.
            tabBar_->setCurrentIndex(m.SelectedItem() - 1);
            // The children are synced after the current tab is set, so SyncPlace shows only those
            // on it.
            form_.SyncChildren(m);
            break;
        }
        case ControlKind::PictureBox: {
            auto& m = static_cast<forms::PictureBox&>(c);
            auto* canvas = static_cast<Canvas*>(widget_.data());
            // A sunken two-pixel panel when BorderStyle is nonzero; update() has the display list
            // replayed in the next paint.
            canvas->setFrameStyle(m.BorderStyle() ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
            canvas->setLineWidth(2);
            canvas->update();
            break;
        }
        case ControlKind::Image: {
            auto& m = static_cast<forms::Image&>(c);
            auto* label = static_cast<QLabel*>(widget_.data());
            // Stretch scales the picture to the label's size; otherwise it shows at its own size.
            label->setPixmap(ToQPixmap(m.Picture()));
            label->setScaledContents(m.Stretch());
            break;
        }
        case ControlKind::TrayIcon: {
            if (!tray_) break;
            auto& m = static_cast<forms::TrayIcon&>(c);
            QIcon icon = ToQIcon(m.ShownIcon());
            // A tray icon with no picture falls back to the style's computer icon, so the desktop
            // always has something to show.
            if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
            tray_->setIcon(icon);
            tray_->setToolTip(Q(m.ShownToolTip()));
            // InArea alone decides whether the icon shows in the tray.
            tray_->setVisible(m.InArea());
            break;
        }
        case ControlKind::Timer:
        case ControlKind::Menu: break;
    }
}

}  // namespace forms_qt
