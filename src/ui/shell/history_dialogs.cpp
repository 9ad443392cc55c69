/*
 * Asks for the texts of search history entries: a title with a coordinate, or one plain text. Both
 * dialogs fill their fields in the constructor, check them in accept_values and write the result
 * through a string pointer the caller owns. The run functions pass a local string there and copy
 * it to the caller's on OK, so a cancelled dialog leaves the caller's text alone. The coordinate
 * dialog also takes pasted entries through a handler it registers while shown.
 */
#include "ui/shell/history_dialogs.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/text.hpp"
#include "shell/messages.hpp"
#include "shell/settings.hpp"
#include "site/search_history.hpp"
#include "ui/platform/tap_and_hold.hpp"

namespace tovik {

namespace {
QString qs(std::u16string_view s) { return QString::fromStdU16String(std::u16string(s)); }

// A hemisphere box and a coordinate text side by side.
QLineEdit* add_coordinate_row(DialogBase* d, const char* box_name, const char* edit_name, const QStringList& sides,
                              int side, const std::u16string& text, QComboBox*& box) {
  auto* row = new QWidget(d->form()->parentWidget());
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  box = new QComboBox(row);
  box->setObjectName(box_name);
  box->addItems(sides);
  box->setCurrentIndex(side == 1 ? 1 : 0);
  auto* edit = new QLineEdit(row);
  edit->setObjectName(edit_name);
  // Set before the text goes in, so a stored text over the limit is cut as well.
  edit->setMaxLength(static_cast<int>(kSettingTextCapacity) - 1);
  edit->setText(qs(text));
  install_edit_menu(edit);
  h->addWidget(box);
  h->addWidget(edit, 1);
  d->form()->addWidget(row);
  return edit;
}
}  // namespace

// ------------------------------------------------------------------ 134

CoordinateEntryDialog::CoordinateEntryDialog(std::u16string_view title, const CoordinateEntry& entry,
                                             std::u16string* entry_text)
    : DialogBase(134), out_(entry_text) {
  add_label(QStringLiteral("Title"));
  title_ = add_line_edit("title", qs(title), static_cast<int>(kSettingTextCapacity));
  add_label(QStringLiteral("Latitude"));
  lat_ = add_coordinate_row(this, "latitude_box", "latitude", {"N", "S"}, entry.north_index, entry.latitude_text,
                            lat_box_);
  add_label(QStringLiteral("Longitude"));
  lon_ = add_coordinate_row(this, "longitude_box", "longitude", {"E", "W"}, entry.east_index, entry.longitude_text,
                            lon_box_);
  add_stretch();
}

// Parses into locals first, so a text that does not parse leaves the fields as they were.
bool CoordinateEntryDialog::fill_from_entry(std::u16string_view text) {
  std::u16string title;
  CoordinateEntry e;
  if (!parse_coordinate_entry(text, title, e)) return false;
  title_->setText(qs(title));
  lat_box_->setCurrentIndex(e.north_index);
  lon_box_->setCurrentIndex(e.east_index);
  lat_->setText(qs(e.latitude_text).trimmed());
  lon_->setText(qs(e.longitude_text).trimmed());
  return true;
}

void CoordinateEntryDialog::showEvent(QShowEvent* e) {
  DialogBase::showEvent(e);
  // While this dialog runs, a coordinate entry on the clipboard fills it.
  QPointer<CoordinateEntryDialog> self(this);
  // The handler can outlive the dialog object, so it holds a QPointer and returns false once the
  // dialog is gone.
  set_entry_paste_handler(
      [self](QLineEdit*, const std::u16string& text) { return self && self->fill_from_entry(text); });
}

void CoordinateEntryDialog::hideEvent(QHideEvent* e) {
  // Ends the offer made in showEvent; without this a paste elsewhere could still fill the hidden
  // dialog.
  set_entry_paste_handler(nullptr);
  DialogBase::hideEvent(e);
}

bool CoordinateEntryDialog::accept_values() {
  if (title_->text().isEmpty()) {
    show_message(this, 1111, BoxStyle::Warning, u"", {});
    title_->setFocus();
    return false;
  }
  // Index 1 is S or W; anything else, also a box without a choice (-1), counts as N or E.
  CoordinateEntry e{lat_box_->currentIndex() == 1 ? 1 : 0, lat_->text().trimmed().toStdU16String(),
                    lon_box_->currentIndex() == 1 ? 1 : 0, lon_->text().trimmed().toStdU16String()};
  if (!report(this, read_entry_position(e))) return false;
  // Reached with both checks passed, so a refused entry does not touch the caller's text.
  if (out_) *out_ = format_coordinate_entry(title_->text().toStdU16String(), e);
  return true;
}

// ------------------------------------------------------------------ 136

HistoryTextDialog::HistoryTextDialog(int label, std::u16string_view text, std::u16string* out)
    : DialogBase(136), label_(label), out_(out) {
  add_label(qs(load_catalogue_text(label)), "label");
  edit_ = add_line_edit("text", qs(text), static_cast<int>(kSettingTextCapacity));
  add_stretch();
}

bool HistoryTextDialog::accept_values() {
  if (edit_->text().isEmpty()) {
    show_message(this, label_ == 2020 ? 1110 : 1121, BoxStyle::Warning, u"", {});
    return false;
  }
  if (out_) *out_ = edit_->text().toStdU16String();
  return true;
}

// ------------------------------------------------------------------ runners

bool run_coordinate_entry_dialog(DeviceFrame* frame, std::u16string_view title, const CoordinateEntry& entry,
                                 std::u16string& out) {
  std::u16string text;
  if ((new CoordinateEntryDialog(title, entry, &text))->exec(frame) != kDialogOk) return false;
  out = text;
  return true;
}

bool run_history_text_dialog(DeviceFrame* frame, int label, std::u16string_view text, std::u16string& out) {
  // A separate string lets a caller pass the same variable as text and out, as the geocoding
  // dialog does, and still keep it unchanged on Cancel.
  std::u16string result;
  if ((new HistoryTextDialog(label, text, &result))->exec(frame) != kDialogOk) return false;
  out = result;
  return true;
}

}  // namespace tovik
