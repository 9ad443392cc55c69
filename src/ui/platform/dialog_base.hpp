// The full-screen dialog: it opens over the top view of the device frame,
// fills the screen above the soft-key bar and takes the bar for its own two
// keys, "OK" (command 40000) on the left and "Cancel" (command 2) on the right
// (menu 130). Its controls are stacked top to bottom and stretched to the
// screen's width; a dialog taller than the screen scrolls.
//
// OK asks accept_values() to take the values; when that shows a validation
// message and returns false the dialog stays open with the values as typed.
// Cancel ends it and changes nothing (a dialog that set a cancel question
// asks it first, and No keeps the dialog as typed). The Back key deletes one character in a
// dialog with text boxes and cancels a dialog without any.
//
// Usage:
//   class MyDialog : public DialogBase {
//     MyDialog() : DialogBase(139) { edit_ = add_line_edit("path", text, 256); }
//     bool accept_values() override { ... return fail(this, 1016, ...) when bad; }
//   };
//   int r = (new MyDialog)->exec(frame);   // 1 OK, 0 Cancel; the dialog deletes itself
// or open(frame) and the finished(result) signal for a dialog that is not waited for.
#pragma once

#include <QString>

#include "ui/platform/device_frame.hpp"

class QCheckBox;
class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace tovik {

inline constexpr int kCommandOk = 40000;
inline constexpr int kCommandCancel = 2;
inline constexpr int kDialogSoftKeys = 130;

inline constexpr int kDialogCancelled = 0;
inline constexpr int kDialogOk = 1;

class DialogBase : public DeviceScreen {
  Q_OBJECT
 public:
  explicit DialogBase(int dialog_id, QWidget* parent = nullptr);
  ~DialogBase() override;

  int dialog_id() const { return dialog_id_; }
  // The soft keys of menu soft_key_menu() (130 unless set_soft_key_menu changed it).
  QString left_key_text() const override;
  int left_key_command() const override { return left_command_; }
  QString right_key_text() const override;
  int right_key_command() const override { return right_command_; }
  void set_soft_key_menu(int menu_id);
  // Only the left key ("OK"): for dialogs whose changes apply at once.
  void drop_right_soft_key();
  int soft_key_menu() const { return soft_key_menu_; }

  void on_back_key() override;

  // Opens the dialog over the frame's top view and waits until it ends; the
  // result is kDialogOk or kDialogCancelled. The dialog is deleted afterwards.
  int exec(DeviceFrame* frame);
  // Opens it without waiting; finished(result) tells the end.
  void open(DeviceFrame* frame);
  // Ends the dialog with a result (OK and Cancel come here).
  void done(int result);
  bool is_open() const { return open_; }

  // Presses OK as the left soft key does: the dialog ends only when the values
  // were taken. True when it ended.
  bool accept();
  void reject() { done(kDialogCancelled); }
  // Presses Cancel as the right soft key does.
  void cancel();
  // The numbered question Cancel asks before it ends the dialog (0: none).
  void set_cancel_question(int message) { cancel_question_ = message; }

  // ---- building the form
  QVBoxLayout* form() const { return form_; }
  QLabel* add_label(const QString& text, const char* name = nullptr);
  // A one-line text box keeping at most capacity - 1 UTF-16 units, with the
  // edit menu on tap-and-hold.
  QLineEdit* add_line_edit(const char* name, const QString& text, int capacity);
  QCheckBox* add_check_box(const char* name, const QString& text, bool checked);
  QComboBox* add_combo_box(const char* name, const QStringList& items, int selected);
  // Room that takes the rest of the height (the form's last row).
  void add_stretch();

 signals:
  void finished(int result);

 protected:
  // Takes the values into the settings or the caller's record. False after a
  // validation message: the dialog stays open.
  virtual bool accept_values() { return true; }
  // Called when the dialog ends with Cancel.
  virtual void cancelled() {}
  // Dialogs with text boxes take the Back key as Backspace.
  virtual bool has_edit_fields() const;

  void showEvent(QShowEvent* event) override;
  bool takes_commands() const override { return open_; }

 private:
  int dialog_id_;
  int soft_key_menu_ = kDialogSoftKeys;
  int left_command_ = kCommandOk;
  int right_command_ = kCommandCancel;
  QString left_text_;
  QString right_text_;
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* form_ = nullptr;
  int cancel_question_ = 0;
  bool open_ = false;
  bool focused_once_ = false;
  QEventLoop* loop_ = nullptr;
  int* result_slot_ = nullptr;
};

}  // namespace tovik
