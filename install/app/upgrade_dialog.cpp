// Upgrade: each earlier driver line of C:\CONFIG.SYS shown with the line
// that would replace it, and replaced only when the user says Yes.
#include <string>

#include "install/app/app.h"
#include "install/state/result_codes.h"
#include "install/sysfiles/driver_lines.h"

namespace {

// One line's question; Yes is the focused default. True for Yes.
bool askToUpdate(TDeskTop* deskTop, const std::string& present, const std::string& replacement) {
  auto* d = new TDialog(TRect(0, 2, 80, 19), "Upgrade");
  d->insert(new TStaticText(TRect(2, 2, 79, 3), "Present CONFIG.SYS line"));
  d->insert(new TStaticText(TRect(2, 7, 79, 8), "New CONFIG.SYS line"));
  d->insert(new TStaticText(TRect(2, 3, 79, 4), "-----------------------"));
  d->insert(new TStaticText(TRect(2, 8, 79, 9), "-------------------"));
  d->insert(new TStaticText(TRect(22, 11, 56, 12), "Do you wish to update this line ?"));
  d->insert(new TButton(TRect(40, 14, 50, 16), "~N~o", cmNo, bfNormal));
  d->insert(new TButton(TRect(27, 14, 37, 16), "~Y~es", cmYes, bfDefault));
  d->insert(new TStaticText(TRect(2, 4, 79, 5), present.c_str()));
  d->insert(new TStaticText(TRect(2, 9, 79, 10), replacement.c_str()));
  const bool yes = deskTop->execView(d) == cmYes;
  TObject::destroy(d);
  return yes;
}

}  // namespace

int TMyApp::dialogUpgrade() {
  const int turns = GetLineCount();
  for (int turn = 0; turn < turns; ++turn) {
    const std::string present = OldConfigSysLine();
    if (present.find("VEL") == std::string::npos) continue;
    const std::string replacement = NewConfigSysLine();
    // A CONFIG.SYS that could not be written is no upgrade: say so rather
    // than carry on as if it had been.
    if (!askToUpdate(deskTop, present, replacement)) continue;
    if (const int code = WriteConfigSysLine(replacement); code != kSuccess) return code;
  }
  return kSuccess;
}
