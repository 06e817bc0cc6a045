// What the copy moves to show how far it has come: a gauge over a range of
// values that ignores a value outside it. The installer's meter is one; the
// copy knows nothing of how it is drawn.
#pragma once

class ProgressGauge {
 public:
  virtual ~ProgressGauge() = default;
  virtual int lowest() const = 0;
  virtual int highest() const = 0;
  virtual void setValue(int v) = 0;
};
