#include "dos/critical_error.h"

namespace dos {
namespace {

CriticalErrorHandler installed_handler = nullptr;
CriticalErrorReport last_report;
// hardretn only means something inside a handler; outside one it is ignored.
bool in_handler = false;
bool hardretn_seen = false;
int hardretn_value = 0;

}  // namespace

void harderr(CriticalErrorHandler handler) { installed_handler = handler; }

void hardretn(int result) {
  if (!in_handler) return;
  hardretn_seen = true;
  hardretn_value = result;
}

CriticalErrorReport raiseCriticalError(int errval, int ax, int bp, int si) {
  CriticalErrorReport report;
  // A critical error inside the handler (it is not to make DOS calls) fails
  // at once, as DOS fails a nested one.
  if (installed_handler != nullptr && !in_handler) {
    in_handler = true;
    hardretn_seen = false;
    int answer = installed_handler(errval, ax, bp, si);
    in_handler = false;
    report.handler_called = true;
    report.hardretn_called = hardretn_seen;
    report.hardretn_result = hardretn_value;
    if (!hardretn_seen && answer == kCriticalRetry) report.outcome = CriticalOutcome::retry;
  }
  last_report = report;
  return report;
}

const CriticalErrorReport& lastCriticalError() { return last_report; }

}  // namespace dos
