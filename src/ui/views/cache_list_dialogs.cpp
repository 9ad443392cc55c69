#include "ui/views/cache_list_dialogs.hpp"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include "gps/coordinates.hpp"
#include "gps/gps_fix.hpp"
#include "store/cache_list_files.hpp"
#include "ui/gps/navigation_dialogs.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/platform/qt_text.hpp"
#include "ui/platform/wait_cursor.hpp"

namespace tovik {

namespace {

// "Save Cache List As": the title of the saved list.
class SaveListDialog : public DialogBase {
 public:
  SaveListDialog() : DialogBase(140) {
    add_label(QStringLiteral("List Title"));
    title_ = add_line_edit("title", to_qstring(cache_list.list_title), 256);
    add_stretch();
  }

 protected:
  bool accept_values() override {
    WaitCursor wait;
    BoxQuestions questions(this);
    return report(this, save_current_list_as(title_->text().toStdU16String(), questions));
  }

 private:
  QLineEdit* title_;
};

}  // namespace

bool ask_list_location(DeviceScreen* owner, double& latitude, double& longitude) {
  // The target dialog reads the point into the target: keep the navigation
  // target aside, start from no target, and put it back afterwards.
  GpsState before = gps_snapshot();
  std::u16string name(before.target_name);
  set_target(0.0, 1, 0.0, 1, u"");
  bool ok = run_target_dialog(owner);
  GpsFix entered = gps_snapshot().fix;
  set_target(before.fix.target_latitude, before.fix.target_north, before.fix.target_longitude, before.fix.target_east,
             name);
  if (!ok) return false;
  latitude = signed_degrees(entered.target_latitude, entered.target_north);
  longitude = signed_degrees(entered.target_longitude, entered.target_east);
  return latitude != 0.0 && longitude != 0.0;
}

void open_save_list_dialog(DeviceFrame* frame) { (new SaveListDialog)->exec(frame); }

}  // namespace tovik
