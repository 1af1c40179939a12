#pragma once
// Raising events to the handlers bound in the window data, and the times
// when no handler may run: while controls are being created, once a runtime
// error report has started, and during the clean-up.
#include "runtime/gui/internal/window_records.h"

// Calls the handler bound to (window, control, event), if any and if handlers
// may run now. Main thread only.
void RaiseEvent(LoadedWindow& window, ControlId control, EventNumber event);

// From now on no handler runs again. Any thread.
void StopEvents();

// No handler runs while one of these lives.
class CreatingControls {
 public:
  CreatingControls();
  ~CreatingControls();
  CreatingControls(const CreatingControls&) = delete;
  CreatingControls& operator=(const CreatingControls&) = delete;
};
