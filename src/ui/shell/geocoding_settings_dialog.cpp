/*
 * Lets the user edit the geocoding templates in settings.REG_GEOCODING_URLS and pick the one in
 * use. The table shows the filled slots, and slots_ maps a table row to its slot, so a row number
 * must go through slots_ before it indexes the settings. Add, Edit, Del and the moves write to the
 * settings first and then call refill, which rebuilds slots_, the table and the button states
 * together. accept_values copies the chosen template to REG_GEOCODING_URL and saves.
 */
#include "ui/shell/geocoding_settings_dialog.hpp"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/settings.hpp"
#include "ui/shell/history_dialogs.hpp"
#include "site/geocoding.hpp"

namespace tovik {

namespace {
QString qs(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }
constexpr int kTemplates = 5;
}  // namespace

GeocodingSettingsDialog::GeocodingSettingsDialog() : DialogBase(155), current_(settings.REG_GEOCODING_URL) {
  // One line that scrolls: an address has no spaces to wrap at.
  in_use_ = add_line_edit("geocoding_in_use", qs(current_), 256);
  in_use_->setReadOnly(true);
  always_ = add_check_box("always_show", QStringLiteral("Always shows Geocoding list."),
                          settings.REG_GEOCODING_SHOW_RESULT == 1);
  list_ = new QTableWidget(0, 1, form()->parentWidget());
  list_->setObjectName("geocoding_templates");
  list_->horizontalHeader()->hide();
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->setShowGrid(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setWordWrap(false);
  // Long addresses keep their host and their query in view.
  list_->setTextElideMode(Qt::ElideMiddle);
  // The list takes what the other controls leave, at least two rows.
  list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  list_->setMinimumHeight(list_->verticalHeader()->defaultSectionSize() * 2 + 2 * list_->frameWidth());
  form()->addWidget(list_, 1);
  auto* buttons = new QWidget(form()->parentWidget());
  auto* grid = new QGridLayout(buttons);
  grid->setContentsMargins(0, 0, 0, 0);
  // A name serves as caption and as object name; button() finds the widget by it, so renaming one
  // means changing those calls too.
  const char* names[5] = {"Add", "Edit", "Del", "Up", "Down"};
  for (int i = 0; i < 5; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(names[i]), buttons);
    b->setObjectName(QString::fromLatin1(names[i]));
    // Three to a row share the width of the narrowest screens.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    grid->addWidget(b, i / 3, i % 3);
  }
  form()->addWidget(buttons);
  connect(button("Add"), &QPushButton::clicked, this, &GeocodingSettingsDialog::add_entry);
  connect(button("Edit"), &QPushButton::clicked, this, &GeocodingSettingsDialog::edit_entry);
  connect(button("Del"), &QPushButton::clicked, this, &GeocodingSettingsDialog::delete_entry);
  connect(button("Up"), &QPushButton::clicked, this, [this] { move_entry(-1); });
  connect(button("Down"), &QPushButton::clicked, this, [this] { move_entry(+1); });
  connect(list_, &QTableWidget::itemSelectionChanged, this, [this] {
    const int row = selected_row();
    if (row >= 0) in_use_->setText(qs(settings.REG_GEOCODING_URLS[slots_[static_cast<std::size_t>(row)]]));
  });
  // Comes after the buttons exist, because refill looks them up by name to enable them.
  refill(-1);
}

QPushButton* GeocodingSettingsDialog::button(const char* name) const {
  return findChild<QPushButton*>(QString::fromLatin1(name));
}

int GeocodingSettingsDialog::selected_row() const {
  auto rows = list_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return -1;
  int row = rows.front().row();
  return row >= 0 && row < static_cast<int>(slots_.size()) ? row : -1;
}

void GeocodingSettingsDialog::refill(int select_row) {
  // Empty slots are skipped: with slots 0 and 3 filled, slots_ is {0, 3} and table row 1 stands
  // for slot 3.
  slots_.clear();
  for (int s = 0; s < kTemplates; ++s)
    if (!settings.REG_GEOCODING_URLS[s].empty()) slots_.push_back(s);
  {
    // slots_ is already new while the table is being rebuilt, so the selection handler is kept
    // quiet until both agree.
    QSignalBlocker quiet(list_);
    list_->clearContents();
    list_->setRowCount(static_cast<int>(slots_.size()));
    for (std::size_t r = 0; r < slots_.size(); ++r)
      list_->setItem(static_cast<int>(r), 0, new QTableWidgetItem(qs(settings.REG_GEOCODING_URLS[slots_[r]])));
    // With the old selection gone, selecting the same row again below counts as a change, and the
    // handler refreshes the field with the edited text.
    list_->clearSelection();
  }
  if (select_row >= 0 && select_row < static_cast<int>(slots_.size())) list_->selectRow(select_row);
  const int n = static_cast<int>(slots_.size());
  button("Add")->setEnabled(n < kTemplates);
  button("Edit")->setEnabled(n >= 1);
  button("Del")->setEnabled(n >= 1);
  button("Up")->setEnabled(n >= 2);
  button("Down")->setEnabled(n >= 2);
}

// The text dialog refuses an empty entry (1121); a template must also hold
// exactly one "%s", where the query goes (1122).
bool GeocodingSettingsDialog::ask_template(std::u16string& text) {
  // text is both the starting value and the result, so a refused template comes back in the next
  // round for correction. After Cancel it may hold a refused one; callers use it on true alone.
  for (;;) {
    if (!run_history_text_dialog(frame(), 2021, text, text)) return false;
    if (valid_geocoding_template(text)) return true;
    fail(this, 1122, text);
  }
}

void GeocodingSettingsDialog::add_entry() {
  int free_slot = -1;
  for (int s = 0; s < kTemplates && free_slot < 0; ++s)
    if (settings.REG_GEOCODING_URLS[s].empty()) free_slot = s;
  if (free_slot < 0) return;
  std::u16string text;
  if (!ask_template(text)) return;
  settings.REG_GEOCODING_URLS[free_slot] = cut_to_capacity(text, kSettingTextCapacity);
  refill(-1);
  // The row is known after the rebuild: filling slot 1 between filled slots 0 and 2 gives row 1,
  // not the end.
  for (std::size_t r = 0; r < slots_.size(); ++r)
    if (slots_[r] == free_slot) list_->selectRow(static_cast<int>(r));
}

void GeocodingSettingsDialog::edit_entry() {
  const int row = selected_row();
  if (row < 0) return;
  std::u16string text = settings.REG_GEOCODING_URLS[slots_[static_cast<std::size_t>(row)]];
  if (!ask_template(text)) return;
  settings.REG_GEOCODING_URLS[slots_[static_cast<std::size_t>(row)]] = cut_to_capacity(text, kSettingTextCapacity);
  refill(row);
}

void GeocodingSettingsDialog::delete_entry() {
  const int row = selected_row();
  if (row < 0) return;
  const int slot = slots_[static_cast<std::size_t>(row)];
  if (!ask(this, 2013, settings.REG_GEOCODING_URLS[slot])) return;
  // Later slots move down by one, gaps included, so the order holds: A, B, C, D, E without slot 1
  // becomes A, C, D, E and an empty last slot.
  for (int s = slot; s + 1 < kTemplates; ++s) settings.REG_GEOCODING_URLS[s] = settings.REG_GEOCODING_URLS[s + 1];
  settings.REG_GEOCODING_URLS[kTemplates - 1].clear();
  const int remaining = static_cast<int>(slots_.size()) - 1;
  // Selects the row that moved up, or the new last one: deleting row 2 of three gives min(2, 1) =
  // 1, and deleting the sole row gives min(0, -1) = -1, no selection.
  refill(std::min(row, remaining - 1));
}

void GeocodingSettingsDialog::move_entry(int delta) {
  const int row = selected_row();
  const int to = row + delta;
  // row is tested by itself because no selection plus Down gives to = 0, which could pass the
  // other tests.
  if (row < 0 || to < 0 || to >= static_cast<int>(slots_.size())) return;
  std::swap(settings.REG_GEOCODING_URLS[slots_[static_cast<std::size_t>(row)]],
            settings.REG_GEOCODING_URLS[slots_[static_cast<std::size_t>(to)]]);
  refill(to);
}

bool GeocodingSettingsDialog::accept_values() {
  const int row = selected_row();
  // With no row selected the template from the opening stays in use, even if its entry was
  // deleted. Listed rows are not empty, so the empty check below concerns current_.
  std::u16string chosen = row >= 0 ? settings.REG_GEOCODING_URLS[slots_[static_cast<std::size_t>(row)]] : current_;
  if (chosen.empty()) return fail(this, 1120, u"");
  if (!valid_geocoding_template(chosen)) return fail(this, 1122, chosen);
  settings.REG_GEOCODING_URL = chosen;
  settings.REG_GEOCODING_SHOW_RESULT = always_->isChecked() ? 1 : 0;
  save_settings(false);
  return true;
}

int geocoding_settings_dialog(DeviceFrame* frame) { return (new GeocodingSettingsDialog)->exec(frame); }

}  // namespace tovik
