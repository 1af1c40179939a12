#pragma once
// The built-in description of the program's windows: compile-time tables that
// the GUI runtime creates windows and controls from. The program never changes
// them; the runtime reads them at InitRuntime and keeps its own copy.
//
// A window is written as constant arrays plus one WindowData, for example:
//
//   constexpr ControlData kMainControls[] = {      // stored order
//     {.id = 0x16011D9A, .kind = ControlKind::Label, .name = "标签1",
//      .parent = 0x16010005, .left = 256, .top = 168, .width = 400, .height = 48,
//      .caption = "...", .textColour = 0x0000FF, .wordWrap = true},
//     ...
//   };
//   constexpr EventBinding kMainEvents[] = {
//     {0x06010000, WindowCreatedEvent, OpenHomePage},   // the window itself
//     {0x16010007, ClickEvent, ShowTemplateWindow1},
//   };
//   constexpr WindowData MainWindow = {.id = 0x52010001, .selfControlId = 0x06010000,
//     .name = "MainWindow", .width = 747, .height = 318, .caption = "...",
//     .controls = kMainControls, .events = kMainEvents};
//
// Designated initialisers must follow the order in which the fields are
// declared below; fields left out take the defaults shown.
#include <cstddef>
#include <cstdint>

// Top byte 0x52: a window.
using WindowId = std::uint32_t;
// Top byte 0x16: a control; 0x06: a window acting as a control of itself.
using ControlId = std::uint32_t;
using EventNumber = int;
using EventHandler = void (*)();

// No window: LoadWindow without a parent, a control whose parent is the window.
inline constexpr std::uint32_t NoWindow = 0;

inline constexpr EventNumber WindowCreatedEvent = 0;  // of a window, before it shows
inline constexpr EventNumber ClickEvent = 0;          // of a Button or SuperBtn

enum class ControlKind { EditBox, PicBox, GroupBox, Label, Button, SuperBtn };

// How a picture box draws its picture (property PicBoxDisplayMode).
enum class DisplayMode {
  NaturalSize = 0,  // own size at the top left, cut off where it does not fit
  Stretched = 1,    // fills the whole client area, proportions not kept
  CentredFit = 2,   // centred, scaled down (aspect kept) when larger than the box
};

enum class BorderStyle { None, SingleLine };

// A colour as 0x00BBGGRR, or kSystemColour: the system's colour for the place
// (button text and button face for labels, window text and window for edit boxes).
using Colour = std::uint32_t;
inline constexpr Colour kSystemColour = 0xFF000000u;

// A read-only view of a constant array, so tables can refer to one another.
template <typename T>
struct ListOf {
  const T* items = nullptr;
  std::size_t count = 0;
  constexpr ListOf() = default;
  template <std::size_t N>
  constexpr ListOf(const T (&array)[N]) : items(array), count(N) {}
  constexpr const T* begin() const { return items; }
  constexpr const T* end() const { return items + count; }
  constexpr std::size_t size() const { return count; }
};

// Bytes built into the program (a JPEG picture, an icon file).
struct EmbeddedBytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

struct ControlData {
  ControlId id = 0;
  ControlKind kind = ControlKind::Label;
  const char* name = "";
  // NoWindow (or the window's own ids): a child of the window; otherwise the
  // ControlId of a group box of the same window, stored after this control.
  std::uint32_t parent = NoWindow;
  // Pixels, relative to the parent's client area.
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool visible = true;
  bool disabled = false;
  bool tabStop = false;
  const char* caption = "";  // GBK; CR LF starts a new line in a label
  Colour textColour = kSystemColour;
  Colour backColour = kSystemColour;
  EmbeddedBytes picture = {};  // SuperBtn: its picture; PicBox: an initial picture
  BorderStyle border = BorderStyle::None;           // PicBox
  DisplayMode displayMode = DisplayMode::NaturalSize;  // PicBox
  bool wordWrap = false;                            // Label
};

// The handler bound to one event of one control, or of the window itself
// through its SelfControlId. An event without a binding does nothing; a
// binding without a handler binds nothing.
struct EventBinding {
  ControlId control = 0;
  EventNumber event = 0;
  EventHandler handler = nullptr;
};

struct WindowData {
  WindowId id = 0;
  ControlId selfControlId = 0;
  const char* name = "";
  // Outer size, frame and title bar included; the window opens centred on the
  // primary screen.
  int width = 0;
  int height = 0;
  const char* caption = "";
  // An icon file's bytes; none: the program's icon (icon resource 1).
  EmbeddedBytes icon = {};
  bool closesOnEsc = true;
  ListOf<ControlData> controls = {};  // in stored order; created in reverse
  ListOf<EventBinding> events = {};
};

// The icon resource that windows without an icon of their own show; the
// program's resource script gives its icon this id.
inline constexpr int kProgramIconResource = 1;
