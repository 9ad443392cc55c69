/*
 * Builds two dialogs that edit the global settings. The search settings dialog copies the stored
 * values into its controls, keeps all changes there and writes them back only in accept_values.
 * The history manager works the other way: its buttons change settings.history directly, and
 * accept_values just saves and tells the main screen. Its list rows are the history slots of the
 * chosen mode, so the code depends on the filled slots being packed at the front. After each
 * change refill rebuilds the list and decides which buttons can be pressed.
 */
#include "ui/shell/search_dialogs.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/platform/tap_and_hold.hpp"
#include "shell/settings.hpp"
#include "ui/shell/history_dialogs.hpp"
#include "ui/shell/search_screen.hpp"
#include "site/search_history.hpp"

namespace tovik {

namespace {
QString qs(std::u16string_view s) { return QString::fromStdU16String(std::u16string(s)); }

// The position in the list is the mode number, so both combo boxes can use currentIndex as the
// mode without a lookup. Only the label counts from one: mode 3 reads "4: " followed by catalogue
// text 2003.
QStringList mode_names() {
  QStringList names;
  for (int m = 0; m < kSearchModes; ++m)
    names << QStringLiteral("%1: %2").arg(m + 1).arg(qs(load_catalogue_text(2000 + m)));
  return names;
}
}  // namespace

// ------------------------------------------------------------------ 133

SearchSettingsDialog::SearchSettingsDialog(int shown_mode) : DialogBase(133), shown_mode_(shown_mode) {
  // Just the value 1 ticks a box; any other stored number shows as unticked and is written back as
  // 0 on accept.
  remember_ = add_check_box("remember_last", "Remember last Search Mode", settings.REG_SEARCH_MODE_REMEMBER_LAST == 1);
  add_label("Default Mode");
  default_mode_ = add_combo_box("default_mode", mode_names(), static_cast<int>(settings.REG_SEARCH_MODE));
  member_only_ = add_check_box("exclude_member_only", "Exclude Premium Member Only caches.",
                               settings.REG_SEARCH_EXCLUDE_MEMBER_ONLY == 1);
  owned_ = add_check_box("exclude_owned", "Exclude your owned or found items.",
                         settings.REG_SEARCH_EXCLUDE_OWNED_CACHE == 1);
  excludes_ = new QListWidget(form()->parentWidget());
  excludes_->setObjectName("exclude_modes");
  // The row number is the index into REG_SEARCH_EXCLUDE. For rows 0 to 6 it is also the mode whose
  // name is shown, but row 7 carries text 2009, so 2000 + row must not replace this table.
  const int texts[8] = {2000, 2001, 2002, 2003, 2004, 2005, 2006, 2009};
  for (int i = 0; i < 8; ++i) {
    auto* item = new QListWidgetItem(qs(load_catalogue_text(texts[i])), excludes_);
    // Without the selectable flag a row can be ticked but not highlighted.
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(settings.REG_SEARCH_EXCLUDE[i] == 1 ? Qt::Checked : Qt::Unchecked);
  }
  form()->addWidget(excludes_, 1);
  // Disabling leaves the ticks and the chosen mode as they are, so they come back when the box
  // above is cleared, and accept_values stores them even while disabled.
  auto rules = [this] {
    default_mode_->setEnabled(!remember_->isChecked());
    excludes_->setEnabled(!owned_->isChecked());
  };
  connect(remember_, &QCheckBox::toggled, this, rules);
  connect(owned_, &QCheckBox::toggled, this, rules);
  // toggled is sent only when a state changes, so the states loaded from the settings have to be
  // applied once by hand.
  rules();
}

bool SearchSettingsDialog::accept_values() {
  settings.REG_SEARCH_MODE_REMEMBER_LAST = remember_->isChecked() ? 1 : 0;
  // currentIndex is -1 when nothing is selected; without the lower bound the cast would store
  // 4294967295.
  settings.REG_SEARCH_MODE = static_cast<uint32_t>(std::max(0, default_mode_->currentIndex()));
  settings.REG_SEARCH_EXCLUDE_MEMBER_ONLY = member_only_->isChecked() ? 1 : 0;
  settings.REG_SEARCH_EXCLUDE_OWNED_CACHE = owned_->isChecked() ? 1 : 0;
  for (int i = 0; i < 8; ++i) settings.REG_SEARCH_EXCLUDE[i] = excludes_->item(i)->checkState() == Qt::Checked ? 1 : 0;
  // The mode on the screen when the dialog was opened becomes the last mode, whatever default was
  // picked here.
  settings.REG_SEARCH_MODE_LAST = static_cast<uint32_t>(shown_mode_);
  save_settings(false);
  return true;
}

void run_search_settings_dialog(DeviceFrame* frame, int shown_mode) {
  (new SearchSettingsDialog(shown_mode))->exec(frame);
}

// ------------------------------------------------------------------ 154

HistoryManagerDialog::HistoryManagerDialog(int shown_mode, int lat_index, int lon_index, DeviceScreen* main_screen)
    : DialogBase(154), lat_index_(lat_index), lon_index_(lon_index), main_(main_screen) {
  // Edits are already in settings.history when the dialog closes, so there is nothing for a cancel
  // key to undo; the Back key accepts too.
  drop_right_soft_key();
  add_label("Search Mode");
  mode_ = add_combo_box("history_mode", mode_names(), shown_mode);
  list_ = new QListWidget(form()->parentWidget());
  list_->setObjectName("history_list");
  form()->addWidget(list_, 1);
  // Tap-and-hold on the list copies the selected entry as it is stored.
  install_tap_and_hold(list_->viewport(), kCopyMenu, [this](int command) {
    const int row = list_->currentRow();
    if (command != kCommandEditCopy || row < 0 || row >= kHistoryEntries) return;
    // Copies the stored form; for coordinates the row itself shows the text made by
    // coordinate_entry_display instead.
    const std::u16string& text = settings.history[mode()][row];
    if (!text.empty()) set_clipboard_text(text);
  });
  auto* buttons = new QWidget(form()->parentWidget());
  auto* grid = new QGridLayout(buttons);
  grid->setContentsMargins(0, 0, 0, 0);
  const char* names[5] = {"Add", "Edit", "Del", "Up", "Down"};
  // Three buttons to a row: Add, Edit and Del in the first, Up and Down in the second. The object
  // name set here is the key that button() searches by, so it must match the names used in the
  // connections and in refill.
  for (int i = 0; i < 5; ++i) {
    auto* b = new QPushButton(names[i], buttons);
    b->setObjectName(names[i]);
    grid->addWidget(b, i / 3, i % 3);
  }
  form()->addWidget(buttons);
  connect(button("Add"), &QPushButton::clicked, this, &HistoryManagerDialog::add_entry);
  connect(button("Edit"), &QPushButton::clicked, this, &HistoryManagerDialog::edit_entry);
  connect(button("Del"), &QPushButton::clicked, this, &HistoryManagerDialog::delete_entry);
  connect(button("Up"), &QPushButton::clicked, this, [this] { move_entry(-1); });
  connect(button("Down"), &QPushButton::clicked, this, [this] { move_entry(+1); });
  connect(mode_, &QComboBox::currentIndexChanged, this, [this] { refill(0); });
  // A new selection only needs the buttons updated. A value of 0 or more here would rebuild the
  // list from inside its own signal.
  connect(list_, &QListWidget::currentRowChanged, this, [this] { refill(-2); });
  // The combo box got its index before the connection above was made, so the first fill is called
  // directly.
  refill(0);
}

QPushButton* HistoryManagerDialog::button(const char* name) const {
  return findChild<QPushButton*>(QString::fromLatin1(name));
}

int HistoryManagerDialog::mode() const { return std::max(0, mode_->currentIndex()); }

// Counts the filled slots. Since they are packed at the front, the result is also the first free
// slot, which add_entry relies on.
int HistoryManagerDialog::entry_count() const {
  int n = 0;
  for (const auto& e : settings.history[mode()])
    if (!e.empty()) ++n;
  return n;
}

// select: the row to select, -1 for none, -2 to keep the list and only
// update the buttons.
void HistoryManagerDialog::refill(int select) {
  const int m = mode();
  const int n = m == kCurrentLocationMode ? 0 : entry_count();
  if (select != -2) {
    // clear and setCurrentRow would otherwise send currentRowChanged and call refill again halfway
    // through. The buttons are set below in any case.
    QSignalBlocker quiet(list_);
    list_->clear();
    for (int slot = 0; slot < n; ++slot) {
      const std::u16string& e = settings.history[m][slot];
      list_->addItem(m == kCoordinateMode ? qs(coordinate_entry_display(e)) : qs(e));
    }
    if (select >= 0 && select < n) list_->setCurrentRow(select);
  }
  // Up stays enabled on the first row and Down on the last; move_entry ignores a step that leaves
  // the list.
  const bool usable = m != kCurrentLocationMode;
  button("Add")->setEnabled(usable && n < kHistoryEntries);
  button("Edit")->setEnabled(usable && n >= 1 && list_->currentRow() >= 0);
  button("Del")->setEnabled(usable && n >= 1 && list_->currentRow() >= 0);
  button("Up")->setEnabled(usable && n >= 2 && list_->currentRow() >= 0);
  button("Down")->setEnabled(usable && n >= 2 && list_->currentRow() >= 0);
}

// text goes in as the entry to edit, or empty for a new one, and comes back as the result. On
// false the callers leave the history as it was.
bool HistoryManagerDialog::ask_entry(bool coordinate, std::u16string& text) {
  if (coordinate) {
    std::u16string title;
    // A new entry starts with the search screen's hemispheres and empty texts; for an existing one
    // the parsed values are used.
    CoordinateEntry e{lat_index_, u"", lon_index_, u""};
    if (!text.empty()) parse_coordinate_entry(text, title, e);
    return run_coordinate_entry_dialog(frame(), title, e, text);
  }
  return run_history_text_dialog(frame(), 2020, text, text);
}

// n is the slot after the last filled one, so the new entry goes to the end of the list and is
// then selected.
void HistoryManagerDialog::add_entry() {
  const int m = mode();
  const int n = entry_count();
  if (m == kCurrentLocationMode || n >= kHistoryEntries) return;
  std::u16string text;
  if (!ask_entry(m == kCoordinateMode, text)) return;
  settings.history[m][n] = text;
  refill(n);
}

// The dialog works on a copy, so giving up leaves the stored entry alone.
void HistoryManagerDialog::edit_entry() {
  const int m = mode();
  const int row = list_->currentRow();
  if (m == kCurrentLocationMode || row < 0 || row >= entry_count()) return;
  std::u16string text = settings.history[m][row];
  if (!ask_entry(m == kCoordinateMode, text)) return;
  settings.history[m][row] = text;
  refill(row);
}

void HistoryManagerDialog::delete_entry() {
  const int m = mode();
  const int row = list_->currentRow();
  const int n = entry_count();
  if (m == kCurrentLocationMode || row < 0 || row >= n) return;
  if (!ask(this, 2013, settings.history[m][row])) return;
  // Closes the gap so that the filled slots stay packed: A, B, C without row 0 becomes B, C. The
  // last slot is cleared afterwards because in a full list the shift leaves its entry there twice.
  for (int i = row; i + 1 < kHistoryEntries; ++i) settings.history[m][i] = settings.history[m][i + 1];
  settings.history[m][kHistoryEntries - 1].clear();
  // n - 2 is the last row after the removal. With three entries, deleting row 2 selects row 1;
  // deleting a sole entry gives -1, which selects nothing.
  refill(std::min(row, n - 2));
}

// Swaps the entry with its neighbour and keeps it selected. The test of row is needed besides that
// of the target: with no selection, -1 + 1 would give the valid target 0.
void HistoryManagerDialog::move_entry(int delta) {
  const int m = mode();
  const int row = list_->currentRow();
  const int to = row + delta;
  if (m == kCurrentLocationMode || row < 0 || to < 0 || to >= entry_count()) return;
  std::swap(settings.history[m][row], settings.history[m][to]);
  refill(to);
}

bool HistoryManagerDialog::accept_values() {
  save_settings(true);
  // main_ is a QPointer, so it is null if the screen has been destroyed meanwhile.
  if (main_) main_->on_command(kCommandRefillHistory);
  return true;
}

void run_history_manager(DeviceFrame* frame, int shown_mode, int lat_index, int lon_index, DeviceScreen* main_screen) {
  (new HistoryManagerDialog(shown_mode, lat_index, lon_index, main_screen))->exec(frame);
}

}  // namespace tovik
