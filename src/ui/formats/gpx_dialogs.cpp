/*
 * Runs the GPX export and import from the user's side. An export goes through a title dialog that
 * knows no file format: ExportKind supplies the label, the path for a title and the writer. An
 * import picks a file, starts the worker, waits behind the progress window and only then collects
 * the result. Both work on the shared cache_list.
 */
#include "ui/formats/gpx_dialogs.hpp"

#include <QLabel>
#include <QLineEdit>

#include "formats/gpx_export.hpp"
#include "formats/gpx_import.hpp"
#include "platform/fs.hpp"
#include "shell/paths.hpp"
#include "site/search.hpp"
#include "store/cache_list.hpp"
#include "ui/formats/export_dialogs.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/platform/file_choice.hpp"
#include "ui/platform/progress_window.hpp"
#include "ui/platform/wait_cursor.hpp"
#include "views/cache_sort.hpp"

namespace tovik {

namespace {

constexpr int kTitleCapacity = 256;  // 255 characters
QString qs(std::u16string_view s) { return QString::fromStdU16String(std::u16string(s)); }

// Holds its ExportKind by value, so the callbacks live as long as the dialog, even after the
// caller's copy is gone.
class ExportTitleDialog : public DialogBase {
 public:
  explicit ExportTitleDialog(ExportKind kind) : DialogBase(140), kind_(std::move(kind)) {
    add_label(kind_.label, "label_201");
    title_ = add_line_edit("title_1042", qs(cache_list.list_title), kTitleCapacity);
    add_stretch();
  }

 protected:
  bool accept_values() override {
    std::u16string title = title_->text().toStdU16String();
    if (title.empty()) return fail(this, 1017, title);
    auto path = kind_.path_for(this, title);
    // An empty path means the callback has already shown why, so no second message is given here.
    if (!path) return false;
    if (path_is_file(*path) && !ask(this, 1018, *path)) return false;
    WaitCursor wait;
    // The writer's result is not used: the dialog closes after a failed write too, once the
    // callback has shown its message.
    kind_.write(this, *path);
    return true;
  }

 private:
  ExportKind kind_;
  QLineEdit* title_;
};

}  // namespace

DialogBase* new_export_title_dialog(ExportKind kind) { return new ExportTitleDialog(std::move(kind)); }

int export_gpx_dialog(DeviceFrame* frame) {
  ExportKind kind;
  // The label is left at its default; only the two callbacks are set for GPX.
  kind.path_for = [](DialogBase* owner, std::u16string_view title) { return report(owner, gpx_export_path(title)); };
  kind.write = [](DialogBase* owner, std::u16string_view path) {
    Outcome outcome = write_gpx(cache_list, path);
    // Entries left out are named by the count the box gives, not one box each.
    if (!outcome.ok()) show_outcome(owner, outcome);
    return outcome.ok();
  };
  return new_export_title_dialog(std::move(kind))->exec(frame);
}

int gpx_folder_dialog(DeviceFrame* frame) {
  return (new FolderSettingDialog(FolderSettingDialog::Kind::Gpx))->exec(frame);
}

// The callbacks capture nothing and read the import's state anew at each call, so the source may
// be copied or kept freely.
ProgressSource gpx_import_progress_source() {
  ProgressSource source;
  source.running = [] { return gpx_import_running(); };
  source.text = [] { return gpx_import_progress_text(); };
  source.position = [] { return gpx_import_progress_position(); };
  source.range = [] { return gpx_import_progress_range(); };
  source.abort = [] { request_gpx_import_abort(); };
  return source;
}

void gpx_import_progress_window(QWidget* owner) { run_progress_window(owner, gpx_import_progress_source()); }

bool import_gpx_command(QWidget* owner) {
  if (!report(owner, create_data_folder(kGpxFolder))) return false;
  // Starts as the GPX folder and holds the picked file once choose_file returns true.
  std::u16string path = data_path(kGpxFolder) + u"/";
  if (!choose_file(owner, path, u"gpx", {{u"GPX File (*.gpx)", u"*.gpx"}})) return false;
  cache_list.list_title = cut_to_capacity(gpx_list_title(path), 256);
  if (owner) owner->update();
  if (!start_gpx_import(path)) return false;
  // Returns when the worker has ended, so finish_gpx_import must stay after it.
  gpx_import_progress_window(owner);
  Outcome outcome;
  {
    WaitCursor wait;
    outcome = finish_gpx_import(measure_from_current_position);
  }
  // The summary is shown first, whatever the outcome, and the outcome follows it.
  message_sink()->show(owner, 109, BoxStyle::Information, gpx_import_result_text(), load_catalogue_text(109));
  show_outcome(owner, outcome);
  // Goes by the count and not by the outcome: a run that reports a problem after importing 3
  // caches still returns true.
  return gpx_import_counters.caches_imported > 0;
}

}  // namespace tovik
