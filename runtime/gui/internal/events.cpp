/*
 * Runs the handler bound to a control's event unless the process-wide stop flag is set or a
 * CreatingControls guard is alive; the first matching binding wins.
 */
#include "runtime/gui/internal/events.h"

#include <atomic>

namespace {

std::atomic<bool> eventsStopped{false};
// A count rather than a flag, so nested guards keep handlers off until the outermost one ends.
int creatingDepth = 0;  // main thread only

}  // namespace

void StopEvents() { eventsStopped = true; }

CreatingControls::CreatingControls() { ++creatingDepth; }

CreatingControls::~CreatingControls() { --creatingDepth; }

void RaiseEvent(LoadedWindow& window, ControlId control, EventNumber event) {
  if (eventsStopped || creatingDepth > 0) return;
  for (const EventBinding& binding : window.data.events) {
    if (binding.control == control && binding.event == event && binding.handler) {
      binding.handler();
      return;
    }
  }
}
