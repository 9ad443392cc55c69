// The inventory list: the trackables the log form offers, one row each; a
// tap (or Enter) cycles the row's action none, dropped off, visited. "OK"
// keeps the actions, "Cancel" and the Back key put back those it opened
// with; either way the log dialog's Inventory button then shows how many
// items have an action.
#pragma once

#include <QPointer>
#include <vector>

#include "ui/platform/device_frame.hpp"
#include "site/log_post.hpp"

class QPushButton;

namespace tovik {

class RowList;

// "Inventory (%d)" with the count, or "Inventory" for none.
QString inventory_button_text(int count);

class InventoryList : public DeviceScreen {
  Q_OBJECT
 public:
  InventoryList(std::vector<LogFormItem>& items, QPushButton* button, QWidget* parent = nullptr);
  QString left_key_text() const override;
  int left_key_command() const override { return 40000; }
  int right_key_command() const override { return 2; }
  QString right_key_text() const override;
  void on_back_key() override { on_command(2); }

  RowList* list() const { return list_; }
  // The selected row's action, one step on.
  void cycle(int row);
  void paint_row(QPainter& p, const QRect& box, int row, bool selected) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void finish(bool keep);
  std::vector<LogFormItem>& items_;
  std::vector<TrackableAction> remembered_;
  QPointer<QPushButton> button_;
  RowList* list_ = nullptr;
};

InventoryList* open_inventory_list(DeviceFrame* frame, std::vector<LogFormItem>& items, QPushButton* button);

}  // namespace tovik
