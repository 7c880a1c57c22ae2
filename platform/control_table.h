#pragma once
// Forms built from a table of their controls: one row a control, giving its
// kind, the member that keeps it, its name, its caption, its place and size
// in twips and how it starts. The rows read like the form's design, so a
// reader compares rows rather than lines of new, setText and setGeometry.
//
//     using namespace platform::controls;
//     platform::BuildControls(this, {
//         {Label, &Label1, "Label1", "Keres:", {60, 135}},
//         {TextBox, &FindWhat, "FindWhat", "", {1110, 90, 2745, 300}},
//         {Button, &Find, "Find", "&Keresés", {3990, 90, 1170, 360}, Disabled},
//         {Button, &FindNext, "FindNext", "Kö&vetkező", {5220, 90, 1170, 360}, DefaultButton | Disabled},
//     });
//
// The controls are made in the order of the rows, which is their Tab order.
// A control without a width takes the size its caption needs (a label that
// fits). A check or radio box is never narrower than its caption needs:
// this system's fonts are wider than the ones the places were made for.
// Controls of a form that Qt's layouts arrange take the place InLayout, and
// the form adds them to its layouts. A form whose rows repeat (one frame per
// register, eight lamps a row) makes its rows in a loop and passes them as a
// vector; names and captions may then be made at run time.
//
// A window's own kind of control is a kind too:
//     constexpr platform::ControlKind<LampImage> Lamp{};
#include <QFont>
#include <QString>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace tessera::platform {

class ClickLabel;
class HexAddressBox;

// Which class of control a row makes.
template <class W>
struct ControlKind {};

// A control's place in twips from its parent's top left corner. Without a
// width it takes the size its caption needs; a wrapping label keeps its
// width and takes the height its text needs.
struct TwipsPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool inLayout = false;  // placed by the form's layouts, not here
};

namespace controls {

inline constexpr ControlKind<QLabel> Label{};
inline constexpr ControlKind<ClickLabel> ClickableLabel{};
// Four hex digits of an address (platform/hex_address_box.h).
inline constexpr ControlKind<HexAddressBox> AddressBox{};
inline constexpr ControlKind<QLineEdit> TextBox{};
inline constexpr ControlKind<QPushButton> Button{};
inline constexpr ControlKind<QCheckBox> CheckBox{};
inline constexpr ControlKind<QRadioButton> RadioButton{};
// Lies along its longer side.
inline constexpr ControlKind<QSlider> Slider{};

inline constexpr TwipsPlace InLayout{0, 0, 0, 0, true};

// How a control starts; flags combine with |.
enum ControlFlag : unsigned {
    NoFlags = 0,
    Disabled = 1u << 0,
    Hidden = 1u << 1,
    Checked = 1u << 2,
    // The button that Enter presses. Enter presses no other button.
    DefaultButton = 1u << 3,
    // A label that keeps its width and breaks its text into lines.
    Wraps = 1u << 4,
    Bold = 1u << 5,
    // A check box with its box to the right of its caption.
    BoxRight = 1u << 6,
    // A radio button that the form checks and clears itself.
    CheckedByForm = 1u << 7,
    // A label whose text stands centred in its width, from its top.
    Centred = 1u << 8,
};

}  // namespace controls

// One control of a form's table.
class ControlRow {
public:
    // member (when not null) receives the new control; name is its object
    // name, caption its text.
    template <class W, class M>
    requires std::derived_from<W, M> ControlRow(ControlKind<W>, M** member, QString name, QString caption,
                                                TwipsPlace place, unsigned flags = controls::NoFlags)
        : make_([](QWidget* parent, void* slot) -> QWidget* {
              W* w = new W(parent);
              if (slot) *static_cast<M**>(slot) = w;
              return w;
          }),
          member_(member),
          name_(std::move(name)),
          caption_(std::move(caption)),
          place_(place),
          flags_(flags) {}
    // A control that the form does not keep.
    template <class W>
    ControlRow(ControlKind<W> kind, std::nullptr_t, QString name, QString caption, TwipsPlace place,
               unsigned flags = controls::NoFlags)
        : ControlRow(kind, static_cast<W**>(nullptr), std::move(name), std::move(caption), place, flags) {}

private:
    friend std::vector<QWidget*> BuildControls(QWidget* parent, std::span<const ControlRow> rows,
                                               const std::optional<QFont>& font);

    QWidget* (*make_)(QWidget* parent, void* member);
    void* member_;
    QString name_;
    QString caption_;
    TwipsPlace place_;
    unsigned flags_;
};

// Makes the controls of rows inside parent, in their order, and returns
// them in that order. They take parent's font, or font when given: a frame
// with a style sheet does not hand its window's font down to its controls.
std::vector<QWidget*> BuildControls(QWidget* parent, std::span<const ControlRow> rows,
                                    const std::optional<QFont>& font = std::nullopt);
inline std::vector<QWidget*> BuildControls(QWidget* parent, std::initializer_list<ControlRow> rows,
                                           const std::optional<QFont>& font = std::nullopt) {
    return BuildControls(parent, std::span<const ControlRow>(rows.begin(), rows.size()), font);
}

}  // namespace tessera::platform
