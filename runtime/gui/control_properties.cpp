/*
 * Resolves a window and control id to the loaded control, then reads or writes a property number
 * according to the control's kind. Text properties go through the control's window text, and
 * picture box properties through its stored bytes and display mode. Values are converted between
 * int, Text and Bytes as each property needs.
 */
#include "runtime/gui/control_properties.h"

#include <windows.h>

#include <utility>

#include "runtime/gui/internal/picture_box.h"
#include "runtime/gui/internal/window_records.h"
#include "runtime/runtime_error.h"

namespace {

// Checks the window data first, then the loaded window, then its control, and raises a different
// runtime error for a window that is not loaded.
LoadedControl& ResolveControl(WindowId windowId, ControlId controlId) {
  if (!FindWindowData(windowId)) RaiseRuntimeError(0, "未载入欲访问窗口组件所在的窗口");
  LoadedWindow* window = FindLoadedWindow(windowId);
  if (!window) RaiseRuntimeError(0, "指定窗口尚未载入");
  LoadedControl* control = window->FindControl(controlId);
  if (!control) RaiseRuntimeError(0, "未载入欲访问窗口组件所在的窗口");
  return *control;
}

Text WindowText(HWND hwnd) {
  // Sized one past the length for the terminating zero GetWindowTextA writes, then cut to the
  // count it copied.
  Text text(std::size_t(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(std::size_t(GetWindowTextA(hwnd, text.data(), int(text.size()))));
  return text;
}

Text AsText(const PropertyValue& value) {
  if (const Text* text = std::get_if<Text>(&value)) return *text;
  if (const Bytes* bytes = std::get_if<Bytes>(&value)) return ToText(*bytes);
  return std::to_string(std::get<int>(value));
}

Bytes AsBytes(PropertyValue&& value) {
  // Bytes are moved out, not copied; a Text or a number becomes the bytes of its text, so 5 gives
  // the single byte '5'.
  if (Bytes* bytes = std::get_if<Bytes>(&value)) return std::move(*bytes);
  return ToBytes(AsText(value));
}

int AsNumber(const PropertyValue& value) {
  if (const int* number = std::get_if<int>(&value)) return *number;
  return NumberToInt(ToNumber(AsText(value)));
}

// ButtonCaption and PicBoxPicture are both 10, so the kind must be checked along with the number.
bool IsTextProperty(const LoadedControl& control, PropertyNumber property) {
  return (control.data->kind == ControlKind::EditBox && property == EditBoxText) ||
         (control.data->kind == ControlKind::Button && property == ButtonCaption);
}

}  // namespace

PropertyValue GetControlProperty(WindowId window, ControlId control, PropertyNumber property) {
  LoadedControl& target = ResolveControl(window, control);
  if (IsTextProperty(target, property)) return WindowText(target.hwnd);
  if (target.data->kind == ControlKind::PicBox) {
    if (property == PicBoxPicture) return target.pictureBytes;
    if (property == PicBoxDisplayMode) return int(target.displayMode);
  }
  // Any other kind or property number reads as an empty Text.
  return Text();
}

void SetControlProperty(WindowId window, ControlId control, PropertyNumber property,
                        PropertyValue value) {
  LoadedControl& target = ResolveControl(window, control);
  if (IsTextProperty(target, property)) {
    SetWindowTextA(target.hwnd, AsText(value).c_str());
  } else if (target.data->kind == ControlKind::PicBox && property == PicBoxPicture) {
    SetPictureBoxPicture(target, AsBytes(std::move(value)));
  } else if (target.data->kind == ControlKind::PicBox && property == PicBoxDisplayMode) {
    SetPictureBoxDisplayMode(target, AsNumber(value));
  }
}

bool PicBoxShowsPicture(WindowId window, ControlId control) {
  const LoadedControl& box = ResolveControl(window, control);
  return box.data->kind == ControlKind::PicBox && !box.picture.empty();
}

const Bytes& PicBoxStoredBytes(WindowId window, ControlId control) {
  // Returned for a control that is no picture box, so the reference stays valid.
  static const Bytes none;
  const LoadedControl& box = ResolveControl(window, control);
  return box.data->kind == ControlKind::PicBox ? box.pictureBytes : none;
}
