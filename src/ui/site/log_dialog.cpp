/*
 * Runs one log entry from set-up to posting, with the shared log_form as the place where both ends
 * meet. open_log_dialog resets that form and fills its types before the dialog is built, because
 * the constructor copies them into its list. On OK accept_values checks the fields, writes them
 * back to log_form and, in mode 0, asks and submits. open_dialog points at the dialog built last
 * and turns null by itself when that dialog is destroyed.
 */
#include "ui/site/log_dialog.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <ctime>

#include "site/log_form.hpp"
#include "store/cache_record.hpp"
#include "ui/platform/wait_cursor.hpp"
#include "ui/site/inventory_list.hpp"
#include "ui/site/window_site.hpp"
#include "views/field_notes.hpp"

namespace tovik {

namespace {

QPointer<LogDialog> open_dialog;

QString qs(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

void today(int& y, int& m, int& d) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  y = tm.tm_year + 1900;
  m = tm.tm_mon + 1;
  d = tm.tm_mday;
}

// Hands back false so that a check can show its message and refuse the OK in one return statement.
bool say(Owner owner, int number) {
  show_message(owner, number, BoxStyle::Warning, u"%s", {u""});
  return false;
}

}  // namespace

LogDialog::LogDialog(const LogDialogStart& start, QWidget* parent) : LogDialogBase(kLogDialog, parent) {
  QStringList types{QStringLiteral("- Select One -")};
  for (int v : log_form.types) types << qs(log_value_text(v));
  int position = 0;
  // List position 0 is the "Select One" line, so the type at index i of log_form.types stands at
  // position i + 1.
  if (start.from_note) position = field_note_type_position(start.icon, log_form.types);
  type_ = new QComboBox(form()->parentWidget());
  type_->setObjectName("log_type");
  type_->addItems(types);
  type_->setCurrentIndex(position);
  add_labelled_row(this, QStringLiteral("Type"), type_);

  int y, m, d;
  today(y, m, d);
  // A note without a year keeps today's date. The year also heads the year list, so a note from
  // 2010 offers 2010 back to 2006.
  if (start.from_note && start.year > 0) {
    y = start.year;
    m = start.month;
    d = start.day;
  }
  date_ = add_log_date_fields(this, QStringLiteral("Date"), y, m, d);

  auto* buttons = new QHBoxLayout;
  inventory_ = add_dialog_button(buttons, "log_inventory", inventory_button_text(log_form.actions_chosen()));
  inventory_->setEnabled(!log_form.inventory.empty() && log_form.mode == 0);
  add_smiley_button(buttons, "log_smiley");
  form()->addLayout(buttons);
  // The command follows the button's enabled state, and a click on the button runs the same
  // handler. The list works on log_form.inventory itself, not on a copy.
  add_commands({{kCommandInventory, [this] { return enabled_if(inventory_->isEnabled()); },
                 [this] {
                   if (DeviceFrame* f = frame()) open_inventory_list(f, log_form.inventory, inventory_);
                 }}});
  connect(inventory_, &QPushButton::clicked, this, [this] { on_command(kCommandInventory); });

  QString text;
  if (start.from_note) {
    text = qs(start.comment);
    text.replace(QStringLiteral("[br]"), QStringLiteral("\n"));
  }
  add_comment(text);
  open_dialog = this;
}

bool LogDialog::accept_values() {
  if (type_->currentIndex() <= 0) return say(this, 1150);
  int y, m, d;
  date_.get(y, m, d);
  if (!is_valid_log_date(y, m, d)) return say(this, 1151);
  std::u16string text = comment_edit()->toPlainText().toStdU16String();
  if (text.size() > kLogCommentMax) text.resize(kLogCommentMax);
  // Only mode 0 insists on a comment; a field note may be empty.
  if (log_form.mode == 0 && text.empty()) return say(this, 1152);
  // Position 3 is types[2]; position 0 was turned away above, so the index can't fall below zero.
  // The form is filled before the question is asked, since submit_log gets none of the typed
  // values as arguments.
  log_form.type = log_form.types[static_cast<std::size_t>(type_->currentIndex() - 1)];
  log_form.year = y;
  log_form.month = m;
  log_form.day = d;
  log_form.comment = text;
  if (log_form.mode == 1) return true;
  if (!ask_to_post()) return false;
  WindowSite site(this);
  {
    // The inner block ends the wait cursor before report can show a message.
    WaitCursor wait;
    posted_ = submit_log(site.session, current_cache.cache_code, current_cache.log_id);
  }
  site.report(posted_);
  // A post that may have reached the site closes the dialog too: OK again
  // would send it a second time.
  return log_may_be_taken(posted_);
}

int open_log_dialog(DeviceFrame* frame, int mode, int field_note, const LogDialogStart& start) {
  reset_log_form(mode, field_note);
  if (mode == 1) {
    log_form.types = {log_value::FoundIt, log_value::DidNotFind, log_value::WriteNote, log_value::NeedsMaintenance};
  } else {
    WindowSite site(frame);
    Outcome fetched;
    {
      WaitCursor wait;
      fetched = fetch_log_form(site.session, current_cache.log_id);
    }
    if (!site.report(fetched)) return kDialogCancelled;
  }
  return (new LogDialog(start))->exec(frame);
}

LogDialog* log_dialog() { return open_dialog; }

}  // namespace tovik
