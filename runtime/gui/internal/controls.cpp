#include "runtime/gui/internal/controls.h"

#include "runtime/gui/internal/events.h"
#include "runtime/gui/internal/gui_font.h"
#include "runtime/gui/internal/keyboard_navigation.h"
#include "runtime/gui/internal/picture_box.h"
#include "runtime/gui/internal/picture_button.h"
#include "runtime/picture/picture.h"

namespace {

struct ControlClass {
  const char* name;
  DWORD style;
  DWORD exStyle;
};

ControlClass ClassOf(const ControlData& data) {
  switch (data.kind) {
    case ControlKind::EditBox:
      return {"Edit", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::PicBox:
      return {PictureBoxClass(), DWORD(data.border == BorderStyle::SingleLine ? WS_BORDER : 0), 0};
    case ControlKind::GroupBox:
      return {"Button", BS_GROUPBOX, 0};
    case ControlKind::Label:
      return {"Static", DWORD((data.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP) | SS_NOPREFIX), 0};
    case ControlKind::Button:
      return {"Button", BS_PUSHBUTTON, 0};
    case ControlKind::SuperBtn:
      return {"Button", BS_OWNERDRAW, 0};
  }
  return {"Static", 0, 0};
}

COLORREF ColourOr(Colour colour, int systemColour) {
  return colour == kSystemColour ? GetSysColor(systemColour) : COLORREF(colour);
}

LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LoadedControl* control = LoadedControlOf(hwnd);
  if (!control) return DefWindowProcA(hwnd, message, wParam, lParam);
  const WNDPROC base = control->baseProc;
  LRESULT result = 0;
  switch (message) {
    case WM_KEYDOWN:
      if (HandleWindowKey(*control->window, wParam)) return 0;
      break;
    case WM_CHAR:
      if (IsWindowKeyCharacter(wParam)) return 0;
      break;
    case WM_SETFOCUS:
      control->window->lastFocus = hwnd;
      break;
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      // A group box passes its members' notifications on to the window.
      if (control->data->kind == ControlKind::GroupBox &&
          HandleControlNotification(message, wParam, lParam, result))
        return result;
      break;
    case WM_ERASEBKGND:
      // The group box class paints only its frame and caption; the members'
      // surroundings inside it are the group's own background.
      if (control->data->kind == ControlKind::GroupBox) {
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client,
                 control->backBrush ? control->backBrush.Get() : GetSysColorBrush(COLOR_BTNFACE));
        return 1;
      }
      break;
    case WM_NCDESTROY:
      UnbindRecords(hwnd);
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
      control->backBrush.Reset();
      control->hwnd = nullptr;
      return CallWindowProcA(base, hwnd, message, wParam, lParam);
  }
  if (control->data->kind == ControlKind::SuperBtn &&
      HandlePictureButtonMessage(*control, message, wParam, lParam, result))
    return result;
  return CallWindowProcA(base, hwnd, message, wParam, lParam);
}

bool CreateControl(LoadedWindow& window, const ControlData& data, int serial) {
  auto control = std::make_unique<LoadedControl>();
  control->data = &data;
  control->window = &window;
  control->displayMode = data.displayMode;
  const ControlClass kind = ClassOf(data);
  // Clipped by the siblings above it, so overlapping controls keep their order.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | kind.style;
  if (data.visible) style |= WS_VISIBLE;
  if (data.disabled) style |= WS_DISABLED;
  if (data.tabStop) style |= WS_TABSTOP;
  HWND hwnd = CreateWindowExA(kind.exStyle, kind.name, data.caption ? data.caption : "", style,
                              data.left, data.top, data.width, data.height, window.hwnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(serial)),
                              GetModuleHandleA(nullptr), nullptr);
  if (!hwnd) return false;
  control->hwnd = hwnd;
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultGuiFont()), FALSE);
  // The system's default limit (about 30,000 characters) would cut long
  // lines; 0 lifts it to the largest the box can hold.
  if (data.kind == ControlKind::EditBox) SendMessageA(hwnd, EM_SETLIMITTEXT, 0, 0);
  if (data.backColour != kSystemColour) control->backBrush.Reset(CreateSolidBrush(data.backColour));
  LoadedControl* record = control.get();
  window.controls.push_back(std::move(control));
  BindRecord(hwnd, record);
  record->baseProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc)));

  Bytes picture(data.picture.data, data.picture.data + (data.picture.data ? data.picture.size : 0));
  if (data.kind == ControlKind::SuperBtn) record->picture = DecodePicture(picture);
  if (data.kind == ControlKind::PicBox && !picture.empty()) SetPictureBoxPicture(*record, picture);
  return true;
}

// Whether the control, the group box holding it and its window are all
// enabled: only then could the user have used it.
bool TakesInput(HWND control) {
  const HWND window = GetAncestor(control, GA_ROOT);
  for (HWND hwnd = control; hwnd; hwnd = hwnd == window ? nullptr : GetParent(hwnd)) {
    if (!IsWindowEnabled(hwnd)) return false;
  }
  return true;
}

LoadedControl* SourceOf(UINT message, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  if (message == WM_DRAWITEM)
    return LoadedControlOf(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem);
  return LoadedControlOf(reinterpret_cast<HWND>(lParam));
}

}  // namespace

bool CreateControls(LoadedWindow& window) {
  const ListOf<ControlData>& controls = window.data.controls;
  int serial = 1000;
  for (std::size_t i = controls.size(); i-- > 0;) {
    if (!CreateControl(window, controls.items[i], ++serial)) return false;
  }
  for (auto& control : window.controls) {
    LoadedControl* group = window.FindControl(control->data->parent);
    if (group && SetParent(control->hwnd, group->hwnd) == nullptr) return false;
  }
  // Where controls overlap, the one created later lies on top (a label that
  // reaches under its edit box leaves the box whole); group boxes lie below
  // everything, so controls of the window standing on them show.
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW;
  for (auto& control : window.controls) SetWindowPos(control->hwnd, HWND_TOP, 0, 0, 0, 0, keep);
  for (auto& control : window.controls) {
    if (control->data->kind == ControlKind::GroupBox)
      SetWindowPos(control->hwnd, HWND_BOTTOM, 0, 0, 0, 0, keep);
  }
  return true;
}

bool HandleControlNotification(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message != WM_COMMAND && message != WM_DRAWITEM && message != WM_CTLCOLORSTATIC &&
      message != WM_CTLCOLOREDIT && message != WM_CTLCOLORBTN)
    return false;
  LoadedControl* control = SourceOf(message, wParam, lParam);
  if (!control) return false;
  const ControlData& data = *control->data;
  switch (message) {
    case WM_COMMAND:
      // A button reports a click for a BM_CLICK or a key sent to it even
      // where the user could not click it (disabled itself, or in a window
      // disabled under a modal one); such a click raises nothing.
      if (HIWORD(wParam) == BN_CLICKED && TakesInput(control->hwnd) &&
          (data.kind == ControlKind::Button || data.kind == ControlKind::SuperBtn)) {
        RaiseEvent(*control->window, data.id, ClickEvent);
        result = 0;
        return true;
      }
      return false;
    case WM_DRAWITEM:
      if (data.kind != ControlKind::SuperBtn) return false;
      DrawPictureButton(*control, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      result = TRUE;
      return true;
    default: {
      const bool isEdit = data.kind == ControlKind::EditBox;
      if (isEdit && data.textColour == kSystemColour && data.backColour == kSystemColour) return false;
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, ColourOr(data.textColour, isEdit ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
      SetBkColor(dc, ColourOr(data.backColour, isEdit ? COLOR_WINDOW : COLOR_BTNFACE));
      HBRUSH brush = control->backBrush ? control->backBrush.Get()
                                        : GetSysColorBrush(isEdit ? COLOR_WINDOW : COLOR_BTNFACE);
      result = reinterpret_cast<LRESULT>(brush);
      return true;
    }
  }
}
