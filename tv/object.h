// The root of every framework object that a group owns and destroys.
#pragma once

class TObject {
 public:
  virtual ~TObject() = default;
  // Detach from the owner (for views) and delete.
  static void destroy(TObject* o);
  virtual void shutDown() {}
};
