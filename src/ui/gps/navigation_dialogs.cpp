/*
 * Runs the averaging, target and destination dialogs on top of the shared GPS state. A monitor
 * command first sets navigation_dialogs, then a run function creates the dialog, whose constructor
 * may read that state to pick its start values. Coordinates stay as typed text in CoordinateFields
 * and are turned into numbers when a dialog accepts or calculates. Running a dialog blocks until
 * it closes, and results are copied out in its finished signal rather than read afterwards. The
 * destination inputs also live on in a file-level variable between openings.
 */
#include "ui/gps/navigation_dialogs.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "gps/geodesy.hpp"
#include "gps/gps_fix.hpp"
#include "gps/monitor_state.hpp"
#include "ui/gps/gps_monitor.hpp"
#include "platform/text.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/platform/qt_text.hpp"
#include "ui/platform/tap_and_hold.hpp"
#include "shell/settings.hpp"
#include "site/search_history.hpp"
#include "store/user_waypoints.hpp"

namespace tovik {

// Both flags are false unless a FromMonitor object is alive; start_point and the DestinationDialog
// constructor read them.
NavigationDialogState navigation_dialogs;

// A hemisphere choice and its text side by side, so the dialog fits a
// landscape screen with less scrolling.
void pair_row(DialogBase* d, QWidget* left, QWidget* right) {
  // Both controls are already in the form, so they are taken out first; removeWidget leaves the
  // widgets themselves alive. The new row goes to the end of the form, so call this right after
  // adding the pair, or the row lands below later controls.
  d->form()->removeWidget(left);
  d->form()->removeWidget(right);
  auto* row = new QHBoxLayout;
  row->addWidget(left);
  row->addWidget(right, 1);
  d->form()->addLayout(row);
}

namespace {

// The dialog is the button's Qt parent and deletes it, so callers keep the returned pointer
// without owning it.
QPushButton* add_button(DialogBase* d, const char* name, const QString& text) {
  auto* b = new QPushButton(text, d);
  b->setObjectName(name);
  d->form()->addWidget(b);
  return b;
}

// A start value of one axis: the averaged position, the target, else the fix.
struct StartPoint {
  double latitude = 0.0;
  int north = 1;
  double longitude = 0.0;
  int east = 1;
};

// Each axis picks its source on its own, with 0.0 standing for not set. With use_average on, an
// averaged latitude of 35.5 wins over a target latitude of 36.0; if both are 0.0, the fix is taken
// whatever it holds.
StartPoint start_point(const GpsState& s, bool allow_average) {
  StartPoint p;
  bool avg = allow_average && navigation_dialogs.use_average;
  if (avg && s.average.latitude != 0.0)
    p.latitude = s.average.latitude, p.north = s.average.north;
  else if (s.fix.target_latitude != 0.0)
    p.latitude = s.fix.target_latitude, p.north = s.fix.target_north;
  else
    p.latitude = s.fix.latitude, p.north = s.fix.north;
  if (avg && s.average.longitude != 0.0)
    p.longitude = s.average.longitude, p.east = s.average.east;
  else if (s.fix.target_longitude != 0.0)
    p.longitude = s.fix.target_longitude, p.east = s.fix.target_east;
  else
    p.longitude = s.fix.longitude, p.east = s.fix.east;
  return p;
}

// The N/S and E/W choices with their texts, shared by the target and
// destination dialogs.
struct CoordinateFields {
  QComboBox* north = nullptr;
  QLineEdit* latitude = nullptr;
  QComboBox* east = nullptr;
  QLineEdit* longitude = nullptr;

  void build(DialogBase* d) {
    d->add_label(QStringLiteral("Latitude"));
    north = d->add_combo_box("north", {QStringLiteral("N"), QStringLiteral("S")}, 0);
    latitude = d->add_line_edit("latitude", QString(), 256);
    pair_row(d, north, latitude);
    d->add_label(QStringLiteral("Longitude"));
    east = d->add_combo_box("east", {QStringLiteral("E"), QStringLiteral("W")}, 0);
    longitude = d->add_line_edit("longitude", QString(), 256);
    pair_row(d, east, longitude);
  }
  void fill(const CoordinateEntry& e) {
    // Index 1 is S; any other value, -1 included, selects N, so the box is not left without a
    // choice.
    north->setCurrentIndex(e.north_index == 1 ? 1 : 0);
    latitude->setText(to_qstring(e.latitude_text));
    east->setCurrentIndex(e.east_index == 1 ? 1 : 0);
    longitude->setText(to_qstring(e.longitude_text));
  }
  // Flag and index run opposite ways: north 1 becomes index 0 (N), north 0 becomes index 1 (S).
  void fill(const StartPoint& p) {
    fill(CoordinateEntry{p.north == 1 ? 0 : 1, format_coordinate_field(p.latitude), p.east == 1 ? 0 : 1,
                         format_coordinate_field(p.longitude)});
  }
  // Returns the texts unchecked; they must pass read_coordinate_entry or check_coordinate_entry
  // before they are used as numbers.
  CoordinateEntry entry() const {
    return {north->currentIndex(), latitude->text().toStdU16String(), east->currentIndex(),
            longitude->text().toStdU16String()};
  }
};

// ------------------------------------------------------------------ 167

class AveragingDialog : public DialogBase {
 public:
  AveragingDialog() : DialogBase(kAveragingDialog) {
    set_soft_key_menu(kAveragingMenu);
    start_ = add_button(this, "start", QStringLiteral("Start"));
    stop_ = add_button(this, "stop", QStringLiteral("Stop"));
    clipboard_ = add_button(this, "send_to_clipboard", QStringLiteral("Send to Clipboard"));
    latitude_ = add_label(QStringLiteral("N/S"), "average_latitude");
    longitude_ = add_label(QStringLiteral("E/W"), "average_longitude");
    count_ = add_label(QStringLiteral("0"), "average_count");
    add_stretch();
    stop_->setEnabled(false);
    clipboard_->setEnabled(false);
    // Averaging is stopped and zeroed on opening, before the timer runs, so no samples from an
    // earlier opening are shown. The Start button does not call zero_averaging itself.
    stop_averaging();
    zero_averaging();
    connect(start_, &QPushButton::clicked, this, [this] {
      start_->setEnabled(false);
      // This lasts only until the next tick, which enables the button again if the averager has a
      // sample.
      clipboard_->setEnabled(false);
      stop_->setEnabled(true);
      start_averaging();
    });
    connect(stop_, &QPushButton::clicked, this, [this] {
      start_->setEnabled(true);
      stop_->setEnabled(false);
      stop_averaging();
    });
    connect(clipboard_, &QPushButton::clicked, this, [this] { send_to_clipboard(); });
    // Ticks once a second for as long as the dialog exists, also while averaging is stopped, so
    // the labels follow the shared averager and not the buttons.
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_.start();
  }
  // Covers a dialog destroyed without passing through accept_values or cancelled.
  ~AveragingDialog() override { stop_averaging(); }

  void tick() {
    GpsState s = gps_snapshot();
    count_->setText(QString::number(s.averager.count));
    TrailPoint mean;
    // Without a usable mean, the labels and stored texts keep their last values. Mean and flag are
    // joined into signed degrees because averaged_axis_text takes the hemisphere letter from the
    // sign.
    if (s.averager.count > 0 && averaged_position(s.averager, mean)) {
      lat_text_ = averaged_axis_text(signed_degrees(mean.latitude, mean.north), true);
      lon_text_ = averaged_axis_text(signed_degrees(mean.longitude, mean.east), false);
      latitude_->setText(to_qstring(lat_text_));
      longitude_->setText(to_qstring(lon_text_));
    }
    clipboard_->setEnabled(s.averager.count > 0);
  }

 private:
  void send_to_clipboard() {
    // The button follows the count, but the texts are filled only once averaged_position succeeds,
    // so they can still be empty here.
    if (lat_text_.empty()) return;
    std::u16string text = lat_text_ + u"\n" + lon_text_;
    set_clipboard_text(text);
    show_plain_text(this, BoxStyle::Information, text);
  }
  void cancelled() override { stop_averaging(); }
  bool accept_values() override {
    stop_averaging();
    return true;
  }
  QPushButton *start_, *stop_, *clipboard_;
  QLabel *latitude_, *longitude_, *count_;
  QTimer timer_;
  std::u16string lat_text_, lon_text_;
};

// ------------------------------------------------------------------ 131

// The title of a position saved into the history.
class TitleDialog : public DialogBase {
 public:
  TitleDialog() : DialogBase(134) {
    add_label(QStringLiteral("Title"));
    title_ = add_line_edit("title", QString(), 256);
    add_stretch();
  }
  std::u16string title;

 protected:
  bool accept_values() override {
    title = title_->text().toStdU16String();
    if (title.empty()) return fail(this, 1111, u"");
    return true;
  }

 private:
  QLineEdit* title_;
};

// Choosing a history row only refills the fields; the target itself changes in accept_values. Save
// stores the fields in the history and leaves this dialog open.
class TargetDialog : public DialogBase {
 public:
  TargetDialog() : DialogBase(kTargetDialog) {
    fields_.build(this);
    add_label(QStringLiteral("History"));
    history_ = add_combo_box("history", {}, -1);
    save_ = add_button(this, "save", QStringLiteral("Save"));
    add_stretch();
    fill_history();
    fields_.fill(start_point(gps_snapshot(), true));
    connect(history_, &QComboBox::activated, this, [this](int index) {
      // Row 0 is the heading that fill_history adds and carries no coordinates.
      if (index <= 0) return;
      std::u16string title;
      CoordinateEntry e;
      // The item data is a complete history entry. The fields change only if it parses, and its
      // title is not used.
      if (parse_coordinate_entry(history_->itemData(index).toString().toStdU16String(), title, e)) fields_.fill(e);
    });
    connect(save_, &QPushButton::clicked, this, [this] { save_to_history(); });
  }
  EnteredPosition position;

 protected:
  bool accept_values() override {
    // Returning before set_target keeps the old target when the entry cannot be read.
    if (!read_coordinate_entry(this, fields_.entry(), position)) return false;
    set_target(position.latitude, position.north, position.longitude, position.east, u"");
    save_settings(false);
    return true;
  }

 private:
  void fill_history() {
    // Also runs after a save, so the old rows must go first or they would appear twice.
    history_->clear();
    HistoryItem items[15];
    int n = history_items(kCoordinateMode, items);
    history_->addItem(to_qstring(load_catalogue_text(n == 0 ? 2010 : 2011)));
    for (int i = 0; i < n; ++i)
      history_->addItem(to_qstring(items[i].text), to_qstring(history_entry(kCoordinateMode, items[i].slot)));
  }
  void save_to_history() {
    CoordinateEntry e = fields_.entry();
    auto* d = new TitleDialog;
    QPointer<TitleDialog> keep(d);
    std::u16string title;
    // The title is copied while finished is emitted, so nothing depends on the dialog outliving
    // exec; the QPointer guards against one already destroyed. Capturing the local title by
    // reference works because exec blocks until the dialog closes.
    connect(d, &DialogBase::finished, this, [&title, keep](int) {
      if (keep) title = keep->title;
    });
    if (d->exec(frame()) != kDialogOk) return;
    push_history(kCoordinateMode, format_coordinate_entry(title, e));
    save_settings(true);
    fill_history();
  }
  CoordinateFields fields_;
  QComboBox* history_;
  QPushButton* save_;
};

// ------------------------------------------------------------------ 168

// The inputs remembered between openings until the program ends.
struct RememberedDestination {
  CoordinateEntry start;
  // False until the first remember(); until then the start comes from start_point.
  bool has_start = false;
  std::u16string bearing;
  std::u16string distance;
  int unit = 0;
} remembered;

// One dialog with two endings. From the monitor, closing it just remembers the inputs. For the
// waypoint list, OK needs a calculated destination, which goes to the clipboard and, through
// result, to the caller.
class DestinationDialog : public DialogBase {
 public:
  DestinationDialog(bool for_waypoint_list) : DialogBase(kDestinationDialog), for_list_(for_waypoint_list) {
    if (!for_list_) set_soft_key_menu(kDestinationMenu);
    fields_.build(this);
    add_label(QStringLiteral("Bearing"));
    bearing_ = add_line_edit("bearing", to_qstring(remembered.bearing), 32);
    add_label(QStringLiteral("Distance"));
    distance_ = add_line_edit("distance", to_qstring(remembered.distance), 32);
    unit_ =
        add_combo_box("unit", {QStringLiteral("m"), QStringLiteral("km"), QStringLiteral("ft"), QStringLiteral("mi")},
                      remembered.unit);
    calculate_ = add_button(this, "calculate", QStringLiteral("Calculate"));
    label_ = add_label(QStringLiteral("Destination"), "destination");
    label_->setWordWrap(true);
    add_stretch();
    GpsState s = gps_snapshot();
    StartPoint p = start_point(s, true);
    bool averaged = navigation_dialogs.use_average && s.average.latitude != 0.0;
    // The remembered start is used only away from the monitor and when no averaged latitude
    // applies. Bearing, distance and unit are restored in either case.
    if (!averaged && !navigation_dialogs.from_monitor && remembered.has_start)
      fields_.fill(remembered.start);
    else
      fields_.fill(p);
    connect(calculate_, &QPushButton::clicked, this, [this] { calculate(); });
    add_destination_commands();
  }
  int menu_resource_id() const override { return for_list_ ? 0 : kDestinationMenu; }
  DestinationResult result;

  void calculate() {
    remember();
    std::u16string label = destination_label(fields_.entry(), bearing_->text().toStdU16String(),
                                             distance_->text().toStdU16String(), unit_->currentIndex(), &result);
    // On an empty label destination_label has not touched result either, so the shown label and
    // result remain a matching pair from the last success.
    if (!label.empty()) label_->setText(to_qstring(label));
  }

 protected:
  bool accept_values() override {
    if (!for_list_) {  // "Back" from the monitor
      remember();
      return true;
    }
    std::u16string label = label_->text().toStdU16String();
    // The prefix marks a successful calculation: the label's first text, "Destination", lacks it.
    // Cutting its three characters leaves "N 35 41.638  E 139 49.703" for the clipboard.
    if (!starts_with(label, u"=> ")) return fail(this, 1170, u"");
    set_clipboard_text(label.substr(3));
    save_settings(false);
    return true;
  }
  void cancelled() override { remember(); }

 private:
  // The menu's clipboard commands.
  void add_destination_commands() {
    using namespace destination_cmd;
    add_commands({
        {SendDestination,
         {},
         [this] {
           std::u16string label = label_->text().toStdU16String();
           if (!starts_with(label, u"=> ")) {
             show_message(this, 2200, BoxStyle::Warning, u"", {});
             return;
           }
           set_clipboard_text(label.substr(3));
           show_message(this, 2201, BoxStyle::Information, u"%s", {label.substr(3)});
         }},
        {SendLatLon,
         {},
         [this] {
           remember();
           // This sends the start position as typed, not the calculated destination.
           CoordinateEntry e = fields_.entry();
           if (e.latitude_text.empty() && e.longitude_text.empty()) {
             show_message(this, 2202, BoxStyle::Warning, u"", {});
             return;
           }
           std::u16string text = format_text(u"%s %s  %s %s", {e.north_index == 0 ? u"N" : u"S", e.latitude_text,
                                                               e.east_index == 0 ? u"E" : u"W", e.longitude_text});
           set_clipboard_text(text);
           show_message(this, 2201, BoxStyle::Information, u"%s", {text});
         }},
        {ReceiveLatLon,
         {},
         [this] {
           std::u16string clip;
           // An unreadable clipboard and one without coordinates both end as nullopt, so one
           // warning serves both and the fields stay as they were.
           auto found = get_clipboard_text(clip, 1000) ? scan_clipboard_coordinates(clip) : std::nullopt;
           if (!found) {
             show_message(this, 2202, BoxStyle::Warning, u"", {});
             return;
           }
           fields_.fill(CoordinateEntry{found->north_index, found->latitude, found->east_index, found->longitude});
         }},
    });
  }
  void remember() {
    remembered.start = fields_.entry();
    remembered.has_start = true;
    remembered.bearing = bearing_->text().toStdU16String();
    remembered.distance = distance_->text().toStdU16String();
    remembered.unit = unit_->currentIndex();
  }
  bool for_list_;
  CoordinateFields fields_;
  QLineEdit *bearing_, *distance_;
  QComboBox* unit_;
  QPushButton* calculate_;
  QLabel* label_;
};

// Calls take from the finished signal, and only on OK, so callers need not read the dialog after
// exec. The QPointer is null if the dialog has already been destroyed. take may hold references to
// the caller's locals because exec blocks until closing.
template <class D>
int exec_and_take(DeviceScreen* owner, D* d, std::function<void(D&)> take) {
  QPointer<D> keep(d);
  QObject::connect(d, &DialogBase::finished, owner, [keep, take](int r) {
    if (keep && r == kDialogOk) take(*keep);
  });
  return d->exec(owner->frame());
}

}  // namespace

// The sign becomes the letter and the rest is formatted without it: a latitude of -35.5 gives "S
// 35 30.00000". Zero counts as N or E.
std::u16string averaged_axis_text(double mean, bool latitude) {
  std::u16string hemisphere = latitude ? (mean >= 0 ? u"N" : u"S") : (mean >= 0 ? u"E" : u"W");
  DegreesAndMinutes dm = split_degrees(std::fabs(mean));
  return hemisphere + u" " + format_int16(dm.degrees) + u" " + utf8_to_u16(format_fixed(dm.minutes, 5));
}

std::u16string destination_label(const CoordinateEntry& start, std::u16string_view bearing_text,
                                 std::u16string_view distance_text_in, int unit, DestinationResult* result) {
  EnteredPosition typed;
  if (check_coordinate_entry(start, typed)) return {};
  double lat = typed.latitude, lon = typed.longitude;
  // Zero on either axis counts as an unset start, and the function leaves before result is
  // written.
  if (lat == 0.0 || lon == 0.0) return {};
  double bearing = parse_coordinate_text(bearing_text);
  // Text that is not a number becomes 0.0, and a zero distance returns the start itself without
  // any projection.
  double distance = parse_double(distance_text_in).value_or(0.0);
  double out_lat, out_lon;
  int north, east;
  if (distance == 0.0) {
    out_lat = std::fabs(lat), out_lon = std::fabs(lon);
    north = typed.north;
    east = typed.east;
  } else {
    // The projection works in signed degrees, so 35.5 with north 0 goes in as -35.5. Afterwards
    // the sign is split off into the flags again.
    double signed_lat = typed.north ? lat : -lat;
    double signed_lon = typed.east ? lon : -lon;
    static constexpr double metres_per_unit[] = {1.0, 1000.0, 0.3048, 1609.344};
    // Clamping keeps the index inside the table; -1, a combo box without a choice, is read as
    // metres. A distance of 2 with unit 3 gives 3218.688 metres.
    double metres = distance * metres_per_unit[std::clamp(unit, 0, 3)];
    LatLon d = vincenty_destination(signed_lat, signed_lon, bearing, metres);
    north = d.latitude > 0 ? 1 : 0;
    east = d.longitude > 0 ? 1 : 0;
    out_lat = std::fabs(d.latitude), out_lon = std::fabs(d.longitude);
  }
  std::u16string lat_text = format_degrees_minutes(out_lat, u"%d %d.%s");
  std::u16string lon_text = format_degrees_minutes(out_lon, u"%d %d.%s");
  if (result) *result = {lat_text, north, lon_text, east};
  return format_text(u"=> %s %s  %s %s", {north ? u"N" : u"S", lat_text, east ? u"E" : u"W", lon_text});
}

namespace {

// Where a dialog opened from the monitor starts, for as long as it is open;
// the waypoint list's and the list's dialogs later start from their own point.
class FromMonitor {
 public:
  // Create this before the dialog, whose constructor reads these values, and keep it alive until
  // the dialog has closed.
  explicit FromMonitor(bool destination) {
    navigation_dialogs.use_average = monitor_state.monitor_view == kViewAverageTrace;
    navigation_dialogs.from_monitor = destination;
  }
  // Resets to the defaults, not to the earlier values, so an inner object would wipe the state of
  // an outer one.
  ~FromMonitor() { navigation_dialogs = NavigationDialogState(); }
  // A copy would reset the state when destroyed, possibly while the dialog is still open.
  FromMonitor(const FromMonitor&) = delete;
  FromMonitor& operator=(const FromMonitor&) = delete;
};

}  // namespace

void install_monitor_navigation_commands() {
  set_monitor_command(monitor_cmd::SetTargetLocation, [](GpsMonitorView& m) {
    // Not used by name, but its lifetime spans the blocking call below.
    FromMonitor start(false);
    run_target_dialog(&m);
  });
  set_monitor_command(monitor_cmd::CalculateDestination, [](GpsMonitorView& m) {
    FromMonitor start(true);
    run_destination_dialog(&m, false);
  });
  set_monitor_command(monitor_cmd::AverageLocation, [](GpsMonitorView& m) {
    FromMonitor start(false);
    run_averaging_dialog(&m);
  });
}

void run_averaging_dialog(DeviceScreen* owner) { (new AveragingDialog)->exec(owner->frame()); }

bool run_target_dialog(DeviceScreen* owner) {
  // Nothing is left to take: accept_values has already set the target and saved the settings.
  return exec_and_take<TargetDialog>(owner, new TargetDialog, [](TargetDialog&) {}) == kDialogOk;
}

bool run_destination_dialog(DeviceScreen* owner, bool for_waypoint_list, DestinationResult* result) {
  DestinationResult taken;
  int r = exec_and_take<DestinationDialog>(owner, new DestinationDialog(for_waypoint_list),
                                           [&taken](DestinationDialog& d) { taken = d.result; });
  // On Cancel the caller's result keeps its old contents.
  if (r == kDialogOk && result) *result = taken;
  return r == kDialogOk;
}

}  // namespace tovik
