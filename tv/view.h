// A view: a rectangle of the screen that draws itself and answers events.
// Views live in groups (TGroup); coordinates are relative to the owner.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "tv/commands.h"
#include "tv/draw_buffer.h"
#include "tv/event.h"
#include "tv/geometry.h"
#include "tv/object.h"
#include "tv/palette.h"
#include "tv/view_flags.h"

class TGroup;
class TWindow;

// Attribute shown for a colour index that a palette cannot resolve.
constexpr uint8_t errorAttr = 0xCF;

class TView : public TObject {
 public:
  explicit TView(const TRect& bounds);
  ~TView() override;
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  // The kinds a view may be, asked without run-time type information.
  TView* asView() override { return this; }
  virtual TGroup* asGroup() { return nullptr; }
  virtual TWindow* asWindow() { return nullptr; }

  // geometry
  TRect getBounds() const;
  TRect getExtent() const;
  void setBounds(const TRect& bounds);
  virtual void changeBounds(const TRect& bounds);
  virtual void calcBounds(TRect& bounds, TPoint delta);
  virtual void sizeLimits(TPoint& min, TPoint& max);
  void locate(TRect& bounds);
  void moveTo(int x, int y);
  void growTo(int x, int y);
  TPoint makeGlobal(TPoint source) const;
  TPoint makeLocal(TPoint source) const;

  // drawing
  virtual void draw();
  // Ask for this view to appear on the screen as it now is.
  void drawView();
  // Visible, and every owner up to the painted root is too.
  bool exposed() const;
  void writeBuf(int x, int y, int w, int h, const void* cells);
  void writeBuf(int x, int y, int w, int h, const TDrawBuffer& b);
  void writeLine(int x, int y, int w, int h, const TDrawBuffer& b);
  void writeChar(int x, int y, char c, uint8_t color, int count);
  void writeStr(int x, int y, const char* str, uint8_t color);
  // The cells this view may write, in screen coordinates.
  TRect screenClip() const;

  // colours
  virtual TPalette& getPalette() const;
  uint8_t mapColor(uint8_t color) const;
  TAttrPair getColor(uint16_t color) const;

  // state
  virtual void setState(uint16_t aState, bool enable);
  bool getState(uint16_t aState) const { return (state & aState) == aState; }
  void select();
  bool focus();
  void show();
  void hide();
  void setCursor(int x, int y);
  void showCursor();
  void hideCursor();
  void makeFirst();

  // events
  virtual void handleEvent(TEvent& event);
  void clearEvent(TEvent& event);
  virtual void getEvent(TEvent& event);
  virtual void putEvent(TEvent& event);
  virtual uint16_t execute();
  virtual void endModal(uint16_t command);
  virtual bool valid(uint16_t command);
  virtual uint16_t getHelpCtx();

  // data transfer (dialog records)
  virtual size_t dataSize();
  virtual void getData(void* rec);
  virtual void setData(void* rec);

  // the command set: 0..255 can be disabled, higher numbers never are
  static bool commandEnabled(uint16_t command);
  static void enableCommand(uint16_t command);
  static void disableCommand(uint16_t command);

  void shutDown() override;

  TGroup* owner = nullptr;
  TPoint origin;
  TPoint size;
  TPoint cursor;
  uint8_t growMode = 0;
  uint8_t dragMode = dmLimitLoY;
  uint16_t helpCtx = hcNoContext;
  uint16_t state = sfVisible;
  uint16_t options = 0;
  uint16_t eventMask = evMouseDown | evKeyDown | evCommand;
};

// Send an event of kind `what` to receiver; returns the view that answered
// (cleared the event, leaving itself in infoPtr) or nullptr.
TView* message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr);
