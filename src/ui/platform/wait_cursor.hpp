// The wait cursor while an on-line operation runs on the user-interface
// thread: shown for the life of the object, the former cursor back after it.
#pragma once

namespace tovik {

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  // True while any wait cursor is shown.
  static bool shown();

 private:
  static int depth_;
};

}  // namespace tovik
