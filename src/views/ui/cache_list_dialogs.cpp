/*
 * Two small forms shown over a device frame, one for typing a position and one for titling the
 * saved list. Both act on their input in accept_values. The position is copied out through the
 * finished signal, while the save form stores the list itself and hands nothing back.
 */
#include "views/ui/cache_list_dialogs.hpp"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include "gps/coordinates.hpp"
#include "platform/ui/dialog_base.hpp"
#include "platform/ui/qt_text.hpp"
#include "platform/ui/wait_cursor.hpp"
#include "store/cache_list_files.hpp"

namespace tovik {

namespace {

// The target-location dialog: a position typed as degrees and minutes (or
// decimal degrees) with its hemispheres.
class LocationDialog : public DialogBase {
 public:
  LocationDialog() : DialogBase(131) {
    add_label(QStringLiteral("Latitude"));
    north_ = add_combo_box("north", {QStringLiteral("N"), QStringLiteral("S")}, 0);
    latitude_ = add_line_edit("latitude", QString(), 32);
    add_label(QStringLiteral("Longitude"));
    east_ = add_combo_box("east", {QStringLiteral("E"), QStringLiteral("W")}, 0);
    longitude_ = add_line_edit("longitude", QString(), 32);
    add_stretch();
  }
  double latitude = 0.0, longitude = 0.0;

 protected:
  bool accept_values() override {
    // The hemispheres are passed as box rows, 0 for N or E and 1 for S or W, so the order of the
    // items matters.
    CoordinateEntry entry{north_->currentIndex(), latitude_->text().toStdU16String(), east_->currentIndex(),
                          longitude_->text().toStdU16String()};
    EnteredPosition p;
    if (!read_coordinate_entry(this, entry, p)) return false;
    latitude = signed_degrees(p.latitude, p.north);
    longitude = signed_degrees(p.longitude, p.east);
    return true;
  }

 private:
  QComboBox* north_;
  QComboBox* east_;
  QLineEdit* latitude_;
  QLineEdit* longitude_;
};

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
    return save_current_list_as(this, title_->text().toStdU16String());
  }

 private:
  QLineEdit* title_;
};

}  // namespace

bool ask_list_location(DeviceScreen* owner, double& latitude, double& longitude) {
  auto* d = new LocationDialog;
  DeviceFrame* f = owner->frame();
  QPointer<LocationDialog> keep(d);
  // The dialog deletes itself when it ends; take the values on the way out.
  double lat = 0, lon = 0;
  // lat and lon are locals captured by reference, so the signal has to arrive before this function
  // returns.
  QObject::connect(d, &DialogBase::finished, owner, [&lat, &lon, keep](int) {
    if (keep) lat = keep->latitude, lon = keep->longitude;
  });
  // Without OK the caller's variables stay untouched.
  if (d->exec(f) != kDialogOk) return false;
  latitude = lat;
  longitude = lon;
  // A 0 in either coordinate counts as no point, as in ReferencePoint: 0.0 with 13.4 gives false,
  // though both values were handed out.
  return latitude != 0.0 && longitude != 0.0;
}

void open_save_list_dialog(DeviceFrame* frame) { (new SaveListDialog)->exec(frame); }

}  // namespace tovik
