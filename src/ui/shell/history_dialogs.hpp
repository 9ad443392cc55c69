// The two dialogs of the search history: the title-and-coordinate dialog
// (134) for coordinate entries and the history text dialog (136).
#pragma once

#include <string>

#include "gps/coordinates.hpp"
#include "ui/platform/dialog_base.hpp"

class QComboBox;
class QLineEdit;

namespace tovik {

// Dialog 134: "Title", "Latitude" (N/S and text), "Longitude" (E/W and text).
// OK refuses an empty title (1111) and coordinates that do not read
// (1040-1042), staying open; on success `entry_text` is the coordinate entry
// of the history.
class CoordinateEntryDialog : public DialogBase {
  Q_OBJECT
 public:
  CoordinateEntryDialog(std::u16string_view title, const CoordinateEntry& entry, std::u16string* entry_text);
  // Fills the fields from a coordinate entry text; false when it does not parse.
  bool fill_from_entry(std::u16string_view text);
  QLineEdit* title_edit() const { return title_; }
  QComboBox* latitude_box() const { return lat_box_; }
  QLineEdit* latitude_edit() const { return lat_; }
  QComboBox* longitude_box() const { return lon_box_; }
  QLineEdit* longitude_edit() const { return lon_; }

 protected:
  bool accept_values() override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  QLineEdit* title_;
  QComboBox* lat_box_;
  QLineEdit* lat_;
  QComboBox* lon_box_;
  QLineEdit* lon_;
  std::u16string* out_;
};

// Dialog 136: one text under a label that is catalogue text `label` (2020
// "History", 2021 "Geocoding URL"). OK refuses an empty text with 1110 (label
// 2020) or 1121 (any other label) and stays open.
class HistoryTextDialog : public DialogBase {
  Q_OBJECT
 public:
  HistoryTextDialog(int label, std::u16string_view text, std::u16string* out);
  QLineEdit* edit() const { return edit_; }

 protected:
  bool accept_values() override;

 private:
  int label_;
  QLineEdit* edit_;
  std::u16string* out_;
};

// Run the dialogs over the frame's top view; true on OK with the result in `out`.
bool run_coordinate_entry_dialog(DeviceFrame* frame, std::u16string_view title, const CoordinateEntry& entry,
                                 std::u16string& out);
bool run_history_text_dialog(DeviceFrame* frame, int label, std::u16string_view text, std::u16string& out);

}  // namespace tovik
