// The root of every framework object that a group owns and destroys.
#pragma once

class TView;

class TObject {
 public:
  virtual ~TObject() = default;
  // Detach from the owner (for views) and delete.
  static void destroy(TObject* o);
  virtual void shutDown() {}
  // What the object is, asked without run-time type information (the DOS
  // build has none): the view, or null.
  virtual TView* asView() { return nullptr; }
};
