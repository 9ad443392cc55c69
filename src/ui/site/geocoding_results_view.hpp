// The geocoding result list: one row per place found, a marker icon and the
// place's address word-wrapped. Tapping a row (or Enter) picks the place: the
// view closes and the pick callback searches around that origin slot. " Back"
// and the Back key close it without a search.
#pragma once

#include <functional>

#include "ui/platform/device_frame.hpp"

class QListWidget;

namespace tovik {

inline constexpr int kGeocodingResultsMenu = 138;

// Runs with the index of the place picked, after the view has closed.
using GeocodingPick = std::function<void(DeviceFrame* frame, int index)>;

class GeocodingResultsView : public DeviceScreen {
  Q_OBJECT
 public:
  explicit GeocodingResultsView(GeocodingPick on_pick);
  QString left_key_text() const override;
  QListWidget* list() const { return list_; }
  // Picks row `index` as a tap does.
  void pick(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QListWidget* list_;
  GeocodingPick pick_;
};

// Opens the list of geocoding_results over the frame's top view.
GeocodingResultsView* show_geocoding_results(DeviceFrame* frame, GeocodingPick on_pick);

}  // namespace tovik
