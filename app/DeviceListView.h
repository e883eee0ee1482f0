#pragma once

#include <QTreeView>

// The view of the device list. While it has the keyboard focus and no row is
// focused it outlines its rows' area: the window never lets it focus a row by
// itself, and without the outline such a list looks exactly like one without
// the focus.
class TDeviceListView : public QTreeView {
    Q_OBJECT
public:
    explicit TDeviceListView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
