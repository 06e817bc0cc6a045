#include "tv/message_box.h"

#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/program.h"
#include "tv/static_text.h"

namespace {

const char* const kTitles[4] = {"Warning", "Error", "Information", "Confirmation"};

struct ButtonKind {
  uint16_t flag;
  const char* title;
  uint16_t command;
};
constexpr ButtonKind kButtons[4] = {{mfYesButton, "~Y~es", cmYes},
                                    {mfNoButton, "~N~o", cmNo},
                                    {mfOKButton, "O~K~", cmOK},
                                    {mfCancelButton, "Cancel", cmCancel}};
constexpr int kButtonWidth = 10;

}  // namespace

uint16_t messageBoxRect(const TRect& r, const char* msg, uint16_t aOptions) {
  auto* dialog = new TDialog(r, kTitles[aOptions & 0x3]);
  dialog->insert(new TStaticText(TRect(3, 2, dialog->size.x - 2, dialog->size.y - 3), msg));

  std::vector<TButton*> buttons;
  int x = 0;
  for (const ButtonKind& kind : kButtons) {
    if (!(aOptions & kind.flag)) continue;
    buttons.push_back(new TButton(TRect(x, dialog->size.y - 3, x + kButtonWidth, dialog->size.y - 1),
                                  kind.title, kind.command, buttons.empty() ? bfDefault : bfNormal));
    x += kButtonWidth + 1;
  }
  // The row of buttons is centred; x is its width plus one gap.
  const int shift = (dialog->size.x - (x - 1)) / 2;
  for (TButton* b : buttons) {
    b->origin.x += shift;
    dialog->insert(b);
  }
  // The first button (the default) has the focus.
  if (!buttons.empty()) buttons.front()->select();

  uint16_t result = cmCancel;
  if (TProgram::deskTop != nullptr)
    result = TProgram::deskTop->execView(dialog);
  else if (TProgram::application != nullptr)
    result = TProgram::application->execView(dialog);
  TObject::destroy(dialog);
  return result;
}

uint16_t messageBox(const char* msg, uint16_t aOptions) {
  TRect r(0, 0, messageBoxWidth, messageBoxHeight);
  if (TProgram::deskTop != nullptr)
    r.move((TProgram::deskTop->size.x - r.b.x) / 2, (TProgram::deskTop->size.y - r.b.y) / 2);
  return messageBoxRect(r, msg, aOptions);
}
