/*
 * Shows peripheral models in small windows and keeps the connect lists in step with their sockets.
 * A window makes itself its model's view, passes clicks and keys to the model and repaints from it
 * in PeripheralRedraw. Each kind of window enters a factory in the catalogue, through which
 * MakePeripheralWindow turns a model into its window. A PeripheralConnectList hands the user's
 * choice to its callback; Follow then compares the socket's model with the one last seen and, if
 * it differs, closes the old window and opens one for the new model.
 */
#include "devices/ui/peripheral_windows.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "devices/device_base.h"
#include "devices/glyphs.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"

namespace tessera {

namespace {

// A control code's placeholder in a character cell: the cell filled with
// the ink, the code's caret letter cut out of it in the paper's colour
// (G for 7, H for 8, I for 9), so that each code looks unlike the others
// and unlike any character.
void DrawControlPlaceholder(QPainter& p, const QRect& cell, int byte, const QColor& ink, const QColor& paper) {
    // A line of paper right and below keeps neighbouring placeholders apart.
    p.fillRect(cell.adjusted(0, 0, -1, -1), ink);
    // The pen is left in the paper's colour on return, so a caller that goes on drawing must set
    // its own again.
    p.setPen(paper);
    p.drawText(cell, Qt::AlignCenter, QString(QLatin1Char(ControlCodeLetter(byte))));
}

// Whether the key box shows the typed character key as a control code's
// placeholder: a control code other than 0 (no key yet). Characters from
// 80H up are letters, whatever their low byte.
bool ShowsPlaceholder(char16_t key) { return key != 0 && key < 0x80 && IsControlCode(key); }
}  // namespace

// ---------------------------------------------------------------------------
// The common part

PeripheralWindow::PeripheralWindow(std::shared_ptr<PeripheralModel> model) : model_(std::move(model)) {
    setWindowTitle(QString::fromUtf8(Describe(model_->Kind()).name));
    SetToolWindowStyle(true);
    // The model can call back from here on, but the derived window's controls do not exist yet.
    // The constructors that need a first picture therefore call PeripheralRedraw themselves once
    // their controls are built.
    model_->SetView(this);
}

PeripheralWindow::~PeripheralWindow() { model_->SetView(nullptr); }

// Detaches at unload already, so that a window that is closed but not yet deleted gets no more
// redraws.
void PeripheralWindow::OnUnload() { model_->SetView(nullptr); }

QLineEdit* PeripheralWindow::MakeTitleBox() {
    title_ = new QLineEdit(platform::QtText(model_->title), this);
    title_->setObjectName(QStringLiteral("Title"));
    // textEdited reports only the user's own edits, so a title set from code is not written back
    // to the model.
    connect(title_, &QLineEdit::textEdited, this, [this](const QString& t) { model_->title = t.toStdString(); });
    return title_;
}

QWidget* PeripheralWindow::MakeDelayRow(DelayedPeripheral& model) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("&Késleltetés"), row);
    delay_ = new QLineEdit(platform::QtText(model.DelayText()), row);
    delay_->setObjectName(QStringLiteral("ReadyDelay"));
    delay_->setMaximumWidth(70);
    label->setBuddy(delay_);
    // Runs at every change of the text, so the model also sees half-typed values. The lambda holds
    // a bare reference: model must be the one this window shares.
    connect(delay_, &QLineEdit::textChanged, this, [&model](const QString& t) { model.SetDelayText(t.toStdString()); });
    layout->addWidget(label);
    layout->addWidget(delay_);
    layout->addStretch();
    return row;
}

void PeripheralWindow::FixSize(QVBoxLayout* layout) {
    // The strut makes the column at least as wide as the caption needs, and the fixed size
    // constraint then holds the window at its layout's size. Without the strut a narrow panel
    // would cut its title short.
    layout->addStrut(CaptionWidth());
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Fills boxes so that boxes[k] is bit k, although the row is laid out from bit 7 down to bit 0.
// The row widget owns the pictures; the vector only points at them. The object names are the given
// name and the bit, such as LED7.
QWidget* PeripheralWindow::MakePictureRow(QVector<PictureBox*>& boxes, const QString& name) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    boxes.resize(8);
    for (int k = 7; k >= 0; --k) {
        auto* box = new PictureBox(row);
        box->setObjectName(QStringLiteral("%1%2").arg(name).arg(k));
        boxes[k] = box;
        layout->addWidget(box);
    }
    layout->addStretch();
    return row;
}

// Only lays the row out: connecting the pictures and filling the returned label is left to the
// caller. The LED line connects nothing, so its lamps ignore clicks, while the input line connects
// its switches.
QLabel* PeripheralWindow::AddByteRow(QVBoxLayout* layout, QVector<PictureBox*>& boxes, const QString& name) {
    auto* row = new QHBoxLayout;
    row->addWidget(MakePictureRow(boxes, name));
    auto* value = new QLabel(this);
    value->setObjectName(QStringLiteral("Value"));
    MakeByteLabel(value);
    row->addWidget(value);
    layout->addLayout(row);
    return value;
}

// ---------------------------------------------------------------------------
// LED line

namespace {
// Constructed at program start for its effect alone: it files the factory under the kind by which
// MakePeripheralWindow looks it up. The other kinds below register in the same way.
const PeripheralWindowRegistration ledLineWindow{PeripheralKind::LEDLine, WindowOver<LEDLineWindow, LEDLineModel>};
}  // namespace

// The pointer is copied to the base, not moved, because led_ still reads it afterwards. The base's
// share keeps the model alive for as long as the reference is used.
LEDLineWindow::LEDLineWindow(std::shared_ptr<LEDLineModel> model) : PeripheralWindow(model), led_(*model) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeTitleBox());
    value_ = AddByteRow(layout, leds_, QStringLiteral("LED"));
    layout->addWidget(MakeDelayRow(led_));
    FixSize(layout);
    PeripheralRedraw();
}

void LEDLineWindow::PeripheralRedraw() {
    for (int k = 0; k < 8; ++k) leds_[k]->Show(led_.Lamp(k) ? DevicePicture::LEDon : DevicePicture::LEDoff);
    value_->setText(QString::fromStdString(DeviceByteText(led_.Value())));
}

// ---------------------------------------------------------------------------
// 7-segment digit

namespace {
const PeripheralWindowRegistration segmentLEDWindow{PeripheralKind::SegmentLED,
                                                    WindowOver<SegmentLEDWindow, SegmentLEDModel>};
}  // namespace

SegmentDigit::SegmentDigit(const SegmentLEDModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    // The size never follows the window, because the bars are drawn at fixed pixel positions.
    setFixedSize(sizeHint());
}

void SegmentDigit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // Left, right, top, middle and bottom of the digit. Both halves are 42 pixels high, 12 to 54
    // and 54 to 96, so the four upright bars are equally long.
    const int l = 16, r = 50, t = 12, m = 54, b = 96;
    const QLine bars[7] = {
        {l, t, r, t},  // 0 top
        {r, t, r, m},  // 1 upper right
        {l, t, l, m},  // 2 upper left
        {l, m, r, m},  // 3 middle
        {r, m, r, b},  // 4 lower right
        {l, m, l, b},  // 5 lower left
        {l, b, r, b},  // 6 bottom
    };
    const QColor red(255, 0, 0), grey(128, 128, 128);
    // The row in bars is the segment number asked of the model, so reordering the table would
    // light the wrong bars.
    for (int k = 0; k < 7; ++k) {
        p.setPen(QPen(model_.SegmentRed(k) ? red : grey, 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(bars[k]);
    }
    // Segment 7 is the dot beside the digit: the round cap turns a point 5 pixels wide into a
    // disc, here centred at x = 59, y = 96.
    p.setPen(QPen(model_.SegmentRed(7) ? red : grey, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawPoint(r + 9, b);
}

SegmentLEDWindow::SegmentLEDWindow(std::shared_ptr<SegmentLEDModel> model) : PeripheralWindow(model) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeTitleBox());
    digit_ = new SegmentDigit(*model, this);
    digit_->setObjectName(QStringLiteral("Digit"));
    layout->addWidget(digit_, 0, Qt::AlignHCenter);
    layout->addWidget(MakeDelayRow(*model));
    FixSize(layout);
}

// The digit reads the model while painting, so asking for a repaint is enough, and the constructor
// needs no first redraw.
void SegmentLEDWindow::PeripheralRedraw() { digit_->update(); }

// ---------------------------------------------------------------------------
// Keyboard

namespace {
const PeripheralWindowRegistration keyboardWindow{PeripheralKind::Keyboard, WindowOver<KeyboardWindow, KeyboardModel>};
}  // namespace

KeyBox::KeyBox(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    // "Algerian" is not on Linux: a bold display font of the same size.
    QFont f(QStringLiteral("Algerian"));
    f.setStyleHint(QFont::Decorative);
    f.setPointSize(36);
    f.setBold(true);
    setFont(f);
    const QFontMetrics fm(f);
    // Sized once from the font, with room for two wide letters, so the box does not change with
    // the key it shows.
    setFixedSize(fm.horizontalAdvance(QStringLiteral("WW")) + 16, fm.height() + 12);
}

// An ordinary character becomes the label's text. Key 0 and the control codes leave the text
// empty; for a control code paintEvent draws the placeholder instead, so key 7 shows a cell with a
// G.
void KeyBox::ShowKey(char16_t key) {
    key_ = key;
    setText(key == 0 || ShowsPlaceholder(key) ? QString() : QString(QChar(key)));
    // When one control code follows another, such as 8 after 7, the text stays empty, and setText
    // alone cannot be relied on to repaint.
    update();
}

void KeyBox::paintEvent(QPaintEvent* event) {
    // The label paints its frame and background first; the placeholder goes on top of them.
    QLabel::paintEvent(event);
    if (!ShowsPlaceholder(key_)) return;
    QPainter p(this);
    const QFontMetrics fm(font());
    QRect cell(0, 0, fm.horizontalAdvance(QLatin1Char('W')), fm.height());
    cell.moveCenter(contentsRect().center());
    DrawControlPlaceholder(p, cell, key_, palette().color(foregroundRole()), palette().color(backgroundRole()));
}

void KeyBox::keyPressEvent(QKeyEvent* event) {
    // Keys without text, such as the arrows or Shift, go to the base class, which can let them
    // travel on to the parent.
    if (event->text().isEmpty()) {
        QLabel::keyPressEvent(event);
        return;
    }
    emit typed(event->text());
}

void KeyBox::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    QLabel::mousePressEvent(event);
}

KeyboardWindow::KeyboardWindow(std::shared_ptr<KeyboardModel> model) : PeripheralWindow(model), keyboard_(*model) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeTitleBox());
    keys_ = new KeyBox(this);
    keys_->setObjectName(QStringLiteral("Keys"));
    layout->addWidget(keys_, 0, Qt::AlignHCenter);
    FixSize(layout);
    // One key event may carry several characters. Each is offered to the model in turn; a refused
    // one beeps and the rest still go through.
    connect(keys_, &KeyBox::typed, this, [this](const QString& text) {
        for (QChar c : text)
            if (!keyboard_.Type(c.unicode())) platform::MessageBeep();
    });
    setFocusProxy(keys_);
    // The keys go to the key box from the start, not to the title box
    // above it; the frame gives the focus to the window's focus child.
    keys_->setFocus();
    PeripheralRedraw();
}

void KeyboardWindow::PeripheralRedraw() { keys_->ShowKey(keyboard_.LastKey()); }

// ---------------------------------------------------------------------------
// Input line

namespace {
const PeripheralWindowRegistration inputLineWindow{PeripheralKind::InputLine,
                                                   WindowOver<InputLineWindow, InputLineModel>};
}  // namespace

InputLineWindow::InputLineWindow(std::shared_ptr<InputLineModel> model) : PeripheralWindow(model), line_(*model) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeTitleBox());
    value_ = AddByteRow(layout, switches_, QStringLiteral("Switch"));
    set_ = new QPushButton(QStringLiteral("&Beállít"), this);
    set_->setObjectName(QStringLiteral("Set"));
    layout->addWidget(set_, 0, Qt::AlignLeft);
    FixSize(layout);
    // AddByteRow has filled switches_ by now; connecting earlier would find no pictures.
    for (int k = 0; k < 8; ++k) connect(switches_[k], &PictureBox::clicked, this, [this, k] { line_.ClickSwitch(k); });
    // A switch click and the button reach the model as separate calls; what each does to the byte
    // is the model's decision, and the window only redraws.
    connect(set_, &QPushButton::clicked, this, [this] { line_.PressSet(); });
    PeripheralRedraw();
}

void InputLineWindow::PeripheralRedraw() {
    for (int k = 0; k < 8; ++k) switches_[k]->Show(line_.SwitchOn(k) ? DevicePicture::DIPon : DevicePicture::DIPoff);
    value_->setText(QString::fromStdString(DeviceByteText(line_.SwitchValue())));
}

// ---------------------------------------------------------------------------
// Bit control line

namespace {
const PeripheralWindowRegistration bitControlWindow{PeripheralKind::BitControl,
                                                    WindowOver<BitControlWindow, BitControlModel>};
}  // namespace

BitControlWindow::BitControlWindow(std::shared_ptr<BitControlModel> model) : PeripheralWindow(model), line_(*model) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeTitleBox());
    layout->addWidget(new QLabel(QStringLiteral("Bemeneti vonal"), this));
    layout->addWidget(MakePictureRow(switches_, QStringLiteral("Switch")));
    layout->addWidget(new QLabel(QStringLiteral("Kimeneti vonal"), this));
    layout->addWidget(MakePictureRow(leds_, QStringLiteral("LED")));
    FixSize(layout);
    // Only the switches answer clicks; the lamps merely show the output line.
    for (int k = 0; k < 8; ++k) connect(switches_[k], &PictureBox::clicked, this, [this, k] { line_.ClickSwitch(k); });
    PeripheralRedraw();
}

// The call does not tell which line changed, so both rows are drawn again.
void BitControlWindow::PeripheralRedraw() {
    for (int k = 0; k < 8; ++k) {
        switches_[k]->Show(line_.SwitchOn(k) ? DevicePicture::DIPon : DevicePicture::DIPoff);
        leds_[k]->Show(line_.Lamp(k) ? DevicePicture::LEDon : DevicePicture::LEDoff);
    }
}

// ---------------------------------------------------------------------------
// Terminal

namespace {
const PeripheralWindowRegistration greenScreen{PeripheralKind::Screen, WindowOver<GreenScreen, TerminalModel>};
}  // namespace

TerminalGlass::TerminalGlass(TerminalModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    // "Fixedsys" is not on Linux: the system's fixed-pitch font; the glass
    // follows the font actually used.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(9);
    setFont(f);
    const QFontMetrics fm(f);
    cell_ = QSize(fm.horizontalAdvance(QLatin1Char('X')), fm.height());
    ascent_ = fm.ascent();
    // Tells Qt not to erase the background first, which avoids flicker; in return paintEvent must
    // cover the whole widget, as its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // sizeHint multiplies cell_, so the font must be measured before this.
    setFixedSize(sizeHint());
}

// The height is 26 cells, for instance 416 pixels with cells 16 high. paintEvent draws the model's
// Rows lines from the top, so Rows may not exceed 26 if all of them are to be seen.
QSize TerminalGlass::sizeHint() const { return {cell_.width() * TerminalModel::Columns, cell_.height() * 26}; }

void TerminalGlass::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor paper(Qt::black), ink(0, 255, 0);
    p.fillRect(rect(), paper);
    p.setPen(ink);
    for (int y = 0; y < TerminalModel::Rows; ++y) {
        const std::string& row = model_.RowBytes(y);
        // Cell by cell, so that every glyph sits in its own cell whatever
        // its width in the fallback font. The fonts have no pictures of
        // the control codes: their placeholders are drawn here.
        for (int x = 0; x < TerminalModel::Columns; ++x) {
            // Where char is signed, a byte from 80H up would turn negative, E9H into -23, and
            // could not be looked up as a character code.
            const int b = static_cast<unsigned char>(row[static_cast<size_t>(x)]);
            // The paper is already filled, so a blank needs no drawing.
            if (b == ' ') continue;
            if (IsControlCode(b)) {
                const QRect cell(x * cell_.width(), y * cell_.height(), cell_.width(), cell_.height());
                DrawControlPlaceholder(p, cell, b, ink, paper);
                // Without this the characters after a placeholder would be drawn black on black.
                p.setPen(ink);
            } else {
                // drawText at a point takes the baseline, not the top, hence ascent_: in row 2,
                // with cells 15 high and an ascent of 12, the text sits at y = 42.
                p.drawText(x * cell_.width(), y * cell_.height() + ascent_, QString(QChar(CodePageGlyph(b))));
            }
        }
    }
}

void TerminalGlass::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The glass never holds the focus: it passes on to the delay box.
    focusNextChild();
}

GreenScreen::GreenScreen(std::shared_ptr<TerminalModel> model) : PeripheralWindow(model) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeDelayRow(*model));
    glass_ = new TerminalGlass(*model, this);
    glass_->setObjectName(QStringLiteral("Glass"));
    layout->addWidget(glass_);
    FixSize(layout);
    // Makes the delay box the next stop after the glass, which is where the glass's focusNextChild
    // goes; by order of creation the delay box would come before it.
    setTabOrder(glass_, DelayBox());
}

void GreenScreen::PeripheralRedraw() { glass_->Changed(); }

// ---------------------------------------------------------------------------

PeripheralWindow* MakePeripheralWindow(const std::shared_ptr<PeripheralModel>& model) {
    // Null stands both for a socket with no peripheral and for a kind that no window has
    // registered; Open treats the two alike and shows nothing.
    if (!model) return nullptr;
    const PeripheralWindowFactory make = PeripheralWindowCatalogue::Find(model->Kind());
    return make ? make(model) : nullptr;
}

// ---------------------------------------------------------------------------
// Connect lists

PeripheralConnectList::PeripheralConnectList(const PeripheralSocket& socket, std::function<void(PeripheralKind)> choose,
                                             platform::MdiFrame* frame, QWidget* parent)
    : QComboBox(parent),
      socket_(socket),
      kinds_(ConnectListKinds(socket.List())),
      choose_(std::move(choose)),
      frame_(frame) {
    // Hidden lists are sized for their longest entry too.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Row i of the box is kinds_[i], and the handlers below rely on that, so the rows must not be
    // sorted or filtered on their own. The box is filled before the signals are connected, because
    // the first entry added becomes current and would otherwise count as a choice.
    for (PeripheralKind kind : kinds_) addItem(QString::fromUtf8(Describe(kind).name));
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // filling_ is set while Follow moves the selection to match the socket; without the test
        // that move would be taken for a new choice. The index is -1 when no entry is current.
        if (!filling_ && index >= 0) choose_(kinds_[static_cast<size_t>(index)]);
    });
    // Choosing the entry already chosen brings its window back.
    connect(this, &QComboBox::activated, this, [this](int index) {
        // This signal comes after a new choice too, so the kind is checked against the socket: an
        // entry that the socket did not take brings up no window.
        if (index >= 0 && kinds_[static_cast<size_t>(index)] == socket_.Kind()) ShowAgain();
    });
}

void PeripheralConnectList::Follow() {
    const std::shared_ptr<PeripheralModel>& model = socket_.Shared();
    // Compares the model itself, not its kind, so a peripheral replaced by another of the same
    // kind still gets a new window. The list holds its model weakly and does not keep a replaced
    // one alive.
    if (model_.lock() != model) {
        // Noted before any window is closed or opened, so that a call back into Follow from there
        // would find the change already handled.
        model_ = model;
        if (WindowOpen()) window_->Unload();
        Open();
    }
    // The position in kinds_ is the row to select, so the socket's kind has to be among those the
    // list offers.
    const auto at = std::find(kinds_.begin(), kinds_.end(), socket_.Kind());
    filling_ = true;
    setCurrentIndex(static_cast<int>(at - kinds_.begin()));
    filling_ = false;
}

void PeripheralConnectList::ShowAgain() {
    // If the model has changed since the last Follow, window_ still belongs to the old one. Follow
    // replaces it and opens the new window, which leaves nothing more to do here.
    if (model_.lock() != socket_.Shared()) return Follow();
    if (!socket_.Model()) return;
    // A window the user has closed is not revived: a new one is made over the same model and so
    // shows its present state.
    if (!WindowOpen())
        Open();
    else if (frame_)
        frame_->ActivateChild(window_);
}

void PeripheralConnectList::Open() {
    // Stored even when null, so that WindowOpen does not go on reporting the previous window for a
    // kind that has none.
    window_ = MakePeripheralWindow(socket_.Shared());
    if (!window_) return;
    if (frame_)
        frame_->AddCascadedChild(window_);
    else
        window_->show();
}

// An unloaded window may still exist until it is deleted, so the pointer alone does not show that
// it is open.
bool PeripheralConnectList::WindowOpen() const { return window_ && !window_->IsUnloaded(); }

}  // namespace tessera
