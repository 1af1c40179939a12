#pragma once
// Control properties read and written by number. Main thread.
#include <variant>

#include "runtime/values.h"
#include "runtime/window_data.h"

using PropertyNumber = int;
inline constexpr PropertyNumber EditBoxText = 8;         // Text
inline constexpr PropertyNumber ButtonCaption = 10;      // Text
inline constexpr PropertyNumber PicBoxPicture = 10;      // Bytes
inline constexpr PropertyNumber PicBoxDisplayMode = 11;  // int, a DisplayMode

// A property value: Text, Bytes or a number. A Text given for Bytes is taken
// as its bytes and the other way round (cut at the first zero byte).
using PropertyValue = std::variant<int, Text, Bytes>;

// Reads or writes a property of a control of a loaded window. A window that
// is not loaded is the runtime error "指定窗口尚未载入"; a window or control id
// the window data does not hold is "未载入欲访问窗口组件所在的窗口". A property
// number the control's kind does not have reads as an empty Text and is not
// written.
//   PicBoxPicture: writing stores a copy, decodes it and repaints (no picture
//     for empty or undecodable bytes); reading gives exactly the bytes stored.
//   PicBoxDisplayMode: clamped to 0..2; repaints when it changes.
// The value is taken by value: moved in, its bytes are stored without a copy.
PropertyValue GetControlProperty(WindowId window, ControlId control, PropertyNumber property);
void SetControlProperty(WindowId window, ControlId control, PropertyNumber property,
                        PropertyValue value);

// Whether the picture box shows a picture: its stored bytes decoded as one.
// The same runtime errors as GetControlProperty.
bool PicBoxShowsPicture(WindowId window, ControlId control);

// The bytes a picture box stores, as reading PicBoxPicture gives them but
// without a copy: valid until the box's picture changes or its window is
// unloaded, so only for use before any message is handled again. Empty for
// a control that is no picture box. The same runtime errors as
// GetControlProperty.
const Bytes& PicBoxStoredBytes(WindowId window, ControlId control);
