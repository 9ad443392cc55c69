/*
 * Builds the form of a trackable log and, on OK, takes it through three steps in accept_values():
 * check the entry, ask the user, post. Each step that fails or is declined returns false, and
 * nothing after it runs. The dialog starts from today's local date, and its result goes back to
 * the caller.
 */
#include "ui/trackables/trackable_log_dialog.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <ctime>

#include "trackables/trackable_log.hpp"
#include "trackables/trackable_record.hpp"
#include "ui/platform/busy_soft_keys.hpp"
#include "ui/platform/tap_and_hold.hpp"
#include "ui/platform/wait_cursor.hpp"
#include "ui/site/window_site.hpp"

namespace tovik {

namespace {

QString qs(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

TrackableLogDialog::TrackableLogDialog(int year, int month, int day, QWidget* parent)
    : LogDialogBase(kTrackableLogDialog, parent) {
  setObjectName("trackable_log_dialog");
  set_soft_key_menu(kTrackableLogDialog);
  QWidget* body = form()->parentWidget();
  type_ = new QComboBox(body);
  type_->setObjectName("type_1041");
  // The items are added in table order, so the box's current index serves directly as the entry's
  // type_index.
  for (const TrackableLogType& t : trackable_log_types()) type_->addItem(qs(t.text));
  add_labelled_row(this, QStringLiteral("Type"), type_);
  date_ = add_log_date_fields(this, QStringLiteral("Date"), year, month, day);
  tracking_ = new QLineEdit(body);
  tracking_->setObjectName("track_1046");
  tracking_->setMaxLength(static_cast<int>(kTrackableShortCapacity) - 1);
  install_edit_menu(tracking_);
  add_labelled_row(this, QStringLiteral("Track"), tracking_);
  auto* buttons = new QHBoxLayout;
  add_smiley_button(buttons, "smiley_1055");
  form()->addLayout(buttons);
  add_comment(QString());
}

bool TrackableLogDialog::accept_values() {
  TrackableLogEntry e;
  e.type_index = type_->currentIndex();
  date_.get(e.year, e.month, e.day);
  e.tracking = tracking_->text().toStdU16String();
  // The text box gives line breaks as LF; the site takes CR LF.
  e.comment = comment_edit()->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdU16String();
  if (!report(this, check_trackable_log_entry(e))) return false;
  if (!ask_to_post()) return false;
  WindowSite site(this);
  WaitCursor wait;
  BusySoftKeys busy(frame());
  // The post is given the session and the trackable's guid but not the entry, so a change made to
  // e after the check does not reach it through this call.
  return site.report(post_trackable_log(site.session, current_trackable.guid));
}

int run_trackable_log_dialog(DeviceFrame* frame) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0: 125 and 0 become the year 2025 and month 1.
  auto* dialog = new TrackableLogDialog(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return dialog->exec(frame);
}

}  // namespace tovik
