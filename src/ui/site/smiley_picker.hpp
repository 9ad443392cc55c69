// The smiley picker: the site's 20 smileys in a grid under a strip of the
// chosen ones (up to eight); "OK" puts their codes on the clipboard and
// inserts them into the log comment at its caret. Pen: a grid cell selects
// and picks its smiley, the top band's right end removes the last pick.
// Keys: the arrows move the selection, Enter picks, Backspace (and the Back
// key) removes the last pick.
#pragma once

#include <QImage>
#include <QPointer>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ui/platform/device_frame.hpp"

class QPlainTextEdit;

namespace tovik {

inline constexpr int kSmileyMenu = 160;
inline constexpr int kSmileyCount = 20;
inline constexpr int kMaxChosenSmileys = 8;
inline constexpr int kSmileyOk = 40000;
inline constexpr int kSmileyCancel = 2;

// The code of smiley n (0..19): "[:)]" … "[?]"; empty outside.
std::u16string_view smiley_code(int n);

class SmileyPicker : public DeviceScreen {
  Q_OBJECT
 public:
  explicit SmileyPicker(QPlainTextEdit* comment, QWidget* parent = nullptr);
  QString left_key_text() const override;
  int left_key_command() const override { return kSmileyOk; }
  int right_key_command() const override { return kSmileyCancel; }
  QString right_key_text() const override;
  // The released Back key is one Backspace.
  void on_back_key() override;

  const std::vector<int>& chosen() const { return chosen_; }
  int selected() const { return selected_; }
  // The codes of the chosen smileys, joined.
  std::u16string chosen_codes() const;

  // The grid for the screen: 5 columns and 5 bands on a landscape or square
  // screen, 4 and 6 on a portrait one.
  int columns() const;
  int bands() const;
  int top_band_height() const;
  // The cell of smiley n in the window.
  QRect cell_rect(int n) const;
  QImage render() const;

  // Pen and keys, as the window gets them.
  void tap(QPoint at);
  void key(int qt_key);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void pick(int n);
  void remove_last();
  void finish(bool insert);
  QPointer<QPlainTextEdit> comment_;
  std::vector<int> chosen_;
  int selected_ = -1;
};

// Opens the picker over the frame's top view for the comment edit.
SmileyPicker* open_smiley_picker(DeviceFrame* frame, QPlainTextEdit* comment);

}  // namespace tovik
